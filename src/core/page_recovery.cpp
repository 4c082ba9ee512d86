#include "core/page_recovery.hpp"

#include "core/address_class.hpp"
#include "core/local_origin.hpp"
#include "core/page_event.hpp"
#include "core/permissions.hpp"
#include "core/tray.hpp"
#include "lumiveta/build_settings.hpp"

#include <algorithm>
#include <string>

namespace lv {
namespace {

using Clock = std::chrono::steady_clock;

const char* describe(PageTrouble trouble) {
    switch (trouble) {
    case PageTrouble::process_ended:
        return "the page's web process ended";
    case PageTrouble::process_hung:
        return "the page's web process stopped answering and was ended";
    case PageTrouble::load_failed:
        return "the page could not be loaded";
    }
    return "";
}

// The address to bring back: the page that failed to load, or the last one shown.
std::string lost_address(Durum& durum, PageTrouble trouble, std::string_view failed_address) {
    if (trouble == PageTrouble::load_failed) {
        return std::string(failed_address);
    }
    const auto last = durum.last_admitted_page.get();
    return last ? last->href() : start_page_address();
}

// Counts this trouble against the page; a new page starts a new count.
PageRecovery counted(PageRecovery recovery, const std::string& address, Clock::time_point now) {
    if (recovery.address != address) {
        recovery = PageRecovery{};
        recovery.address = address;
    }
    std::erase_if(recovery.troubles, [&](auto at) { return now - at >= trouble_window; });
    recovery.troubles.push_back(now);
    return recovery;
}

// Gives up on the page for now: the start page, and a retry later while hidden.
void give_way(Desktop& desktop, PageRecovery& recovery, const std::string& start) {
    recovery.waiting = true;
    desktop.navigate_main_window(start);
    if (!desktop.main_window_shown()) {
        desktop.schedule_retry(retry_pause(recovery.retries));
    }
}

} // namespace

std::chrono::minutes retry_pause(int retry) {
    // The start page waits by the same list while it shows its error card.
    const auto& pauses = settings::retry_pauses_minutes;
    const auto at = std::min(static_cast<std::size_t>(std::max(retry, 0)), pauses.size() - 1);
    return std::chrono::minutes(pauses[at]);
}

bool should_check_life(bool window_shown, bool asking, std::optional<Clock::time_point> last_answer,
                       Clock::time_point now) {
    if (!window_shown || asking) {
        return false;
    }
    return !last_answer || now - *last_answer >= life_check_spell;
}

std::chrono::seconds hang_bound(bool window_shown) {
    return window_shown ? std::chrono::seconds(20) : std::chrono::seconds(60);
}

void page_trouble(Desktop& desktop, Durum& durum, PageTrouble trouble,
                  std::string_view failed_address, Clock::time_point now) {
    if (trouble != PageTrouble::load_failed) {
        page_lost(durum);
    }
    const std::string address = lost_address(durum, trouble, failed_address);
    PageRecovery recovery = counted(durum.page_recovery.get(), address, now);
    const bool loop = static_cast<int>(recovery.troubles.size()) >= trouble_limit;
    if (trouble == PageTrouble::load_failed) {
        // The start page tells the user in their language, and its error card tries the
        // company again by itself; after a loop of failures the shell does.
        desktop.report(std::string(describe(trouble)) + ": " + address +
                       "; showing the start page");
        if (loop) {
            give_way(desktop, recovery, change_company_address());
        } else {
            desktop.navigate_main_window(start_page_address());
        }
    } else if (loop) {
        desktop.report(std::string(describe(trouble)) + " again soon after each reload of " +
                       address + "; showing the start page");
        give_way(desktop, recovery, change_company_address());
    } else {
        desktop.report(std::string(describe(trouble)) + "; loading " + address + " again");
        desktop.navigate_main_window(address);
    }
    durum.page_recovery.set(std::move(recovery));
}

void retry_page(Desktop& desktop, Durum& durum) {
    PageRecovery recovery = durum.page_recovery.get();
    // Shown, the start page is the user's to act on; the network's return still retries.
    if (!recovery.waiting || desktop.main_window_shown()) {
        return;
    }
    ++recovery.retries;
    recovery.troubles.clear(); // a fresh try, however the last ones ended
    desktop.report("trying " + recovery.address + " again");
    desktop.navigate_main_window(recovery.address);
    durum.page_recovery.set(std::move(recovery));
}

void network_available(Desktop& desktop, Durum& durum) {
    PageRecovery recovery = durum.page_recovery.get();
    if (!recovery.waiting) {
        return;
    }
    recovery.troubles.clear();
    desktop.report("the network is back; trying " + recovery.address + " again");
    desktop.navigate_main_window(recovery.address);
    durum.page_recovery.set(std::move(recovery));
}

void page_recovered(Durum& durum) {
    PageRecovery recovery = durum.page_recovery.get();
    if (recovery.waiting || recovery.retries != 0) {
        recovery.waiting = false;
        recovery.retries = 0;
        durum.page_recovery.set(std::move(recovery));
    }
}

namespace {

// Whether something the user has to answer holds the page's process: that is no hang.
bool held_for_user(const Durum& durum, const LifeCheck& life) {
    return permission_question_holds_page(durum) || life.page_waits_for_user;
}

void page_hung(Desktop& desktop, Durum& durum, Clock::time_point now) {
    desktop.end_page_process();
    page_trouble(desktop, durum, PageTrouble::process_hung, "", now);
}

} // namespace

void page_process_ended(Desktop& desktop, Durum& durum, bool by_shell, Clock::time_point now) {
    if (!by_shell) {
        page_trouble(desktop, durum, PageTrouble::process_ended, "", now);
    }
}

std::chrono::seconds page_unresponsive(Desktop& desktop) {
    return hang_bound(desktop.main_window_shown());
}

HangStep hang_bound_ended(Desktop& desktop, Durum& durum, bool responsive, Clock::time_point now) {
    // A clipboard read holds the page's process until the user answers the permission
    // dialog: that is no hang.
    if (permission_question_holds_page(durum)) {
        return HangStep::wait_again;
    }
    if (!responsive) {
        page_hung(desktop, durum, now);
    }
    return HangStep::over;
}

std::optional<LifeQuestion> user_input(Desktop& desktop, Durum& durum, Clock::time_point now) {
    LifeCheck life = durum.life_check.get();
    if (!should_check_life(desktop.main_window_shown(), life.asking, life.answered, now)) {
        return std::nullopt;
    }
    life.asking = true;
    const unsigned number = ++life.question;
    durum.life_check.set(life);
    return LifeQuestion{number, hang_bound(true)};
}

bool life_answered(Durum& durum, unsigned number, Clock::time_point now) {
    LifeCheck life = durum.life_check.get();
    if (number != life.question) {
        return false;
    }
    life.asking = false;
    life.answered = now;
    life.page_waits_for_user = false;
    durum.life_check.set(life);
    return true;
}

void page_dialog_opened(Durum& durum) {
    LifeCheck life = durum.life_check.get();
    life.page_waits_for_user = true;
    life.answered.reset();
    durum.life_check.set(life);
}

HangStep life_bound_ended(Desktop& desktop, Durum& durum, Clock::time_point now) {
    LifeCheck life = durum.life_check.get();
    if (!life.asking) {
        return HangStep::over;
    }
    if (held_for_user(durum, life)) {
        return HangStep::wait_again;
    }
    life.asking = false;
    durum.life_check.set(life);
    page_hung(desktop, durum, now);
    return HangStep::over;
}

LoadFailStep load_failed(const Durum& durum, std::string_view address, LoadError error) {
    // A load stopped on purpose is no failure; every other one means the page could not be
    // reached.
    if (error != LoadError::unreachable || !is_company_page(address, durum.test_hosts)) {
        return LoadFailStep::engine_handles;
    }
    return LoadFailStep::recover;
}

} // namespace lv

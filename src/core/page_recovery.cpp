#include "core/page_recovery.hpp"

#include "core/address_class.hpp"
#include "core/local_origin.hpp"
#include "core/page_event.hpp"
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

} // namespace lv

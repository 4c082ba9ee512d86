#include "core/navigation.hpp"

#include "core/local_origin.hpp"
#include "core/open_outside.hpp"
#include "core/page_event.hpp"
#include "core/page_recovery.hpp"
#include "core/tray.hpp"

namespace lv {
namespace {

struct Classified {
    std::optional<url::Url> url;
    AddressClass cls = AddressClass::refused;
};

// An address that does not parse has no scheme: refused.
Classified classify_text(std::string_view address, std::span<const std::string> test_hosts) {
    Classified out;
    out.url = url::parse(address);
    if (out.url) {
        out.cls = classify_address(*out.url, test_hosts);
    }
    return out;
}

bool is_web(const Classified& c) {
    return c.url && (c.url->scheme == "http" || c.url->scheme == "https");
}

} // namespace

NavigationDecision check_navigation(Desktop& desktop, std::string_view address,
                                    std::span<const std::string> test_hosts) {
    const Classified c = classify_text(address, test_hosts);
    switch (c.cls) {
    case AddressClass::admitted:
        return NavigationDecision::load;
    case AddressClass::refused:
        return NavigationDecision::ignore;
    case AddressClass::outside:
        if (is_web(c)) {
            return NavigationDecision::load;
        }
        (void)open_outside(desktop, address); // the policy gives the user no message
        return NavigationDecision::ignore;
    }
    return NavigationDecision::ignore;
}

void handle_new_window(Desktop& desktop, std::string_view address) {
    (void)open_outside(desktop, address);
}

LeaveKind classify_leave(const std::optional<ReturnTrip>& trip, std::string_view address,
                         LoadStage stage, std::chrono::steady_clock::time_point now) {
    if (!trip) {
        return LeaveKind::first;
    }
    if (!trip->arrived) {
        // Until the page returned to has loaded, the window is on its way back: a finish of
        // the address already taken out is that same load; anything else left it again.
        return stage == LoadStage::finished && address == trip->left_for ? LeaveKind::same_load
                                                                         : LeaveKind::loop;
    }
    return now - trip->arrived_at < return_settle_time ? LeaveKind::loop : LeaveKind::first;
}

void check_page_load(Desktop& desktop, Durum& durum, std::string_view address, LoadStage stage) {
    check_page_load(desktop, durum, address, stage, std::chrono::steady_clock::now());
}

bool leaves_window(std::string_view address, std::span<const std::string> test_hosts) {
    return classify_text(address, test_hosts).cls != AddressClass::admitted;
}

void check_page_load(Desktop& desktop, Durum& durum, std::string_view address, LoadStage stage,
                     std::chrono::steady_clock::time_point now) {
    const Classified c = classify_text(address, durum.test_hosts);
    if (stage == LoadStage::started) {
        page_shown(durum, c.url);
    }
    if (c.cls == AddressClass::admitted) {
        if (stage == LoadStage::finished) {
            durum.last_admitted_page.set(c.url);
            if (auto trip = durum.return_trip.get(); trip && !trip->arrived) {
                trip->arrived = true;
                trip->arrived_at = now;
                durum.return_trip.set(trip);
            }
            page_loaded(desktop, durum);
            if (is_company_page(*c.url, durum.test_hosts)) {
                page_recovered(durum);
            }
        }
        return;
    }
    const LeaveKind kind = classify_leave(durum.return_trip.get(), address, stage, now);
    if (kind == LeaveKind::same_load) {
        return;
    }
    durum.return_trip.set(ReturnTrip{std::string(address)});
    // Warning: a page that is shown can cancel any navigation it sees (window.stop()):
    // only one that has merely answered is left to an ordinary navigation.
    const auto go = [&](const std::string& to) {
        if (stage == LoadStage::response) {
            desktop.navigate_main_window(to);
        } else {
            desktop.replace_main_window_page(to);
        }
    };
    if (kind == LeaveKind::loop) {
        go(change_company_address());
        return;
    }
    if (is_web(c)) {
        (void)open_outside(desktop, address);
    }
    const auto last = durum.last_admitted_page.get();
    go(last ? last->href() : start_page_address());
}

bool main_frame_response(Desktop& desktop, Durum& durum, std::string_view address,
                         const std::function<void()>& refuse) {
    if (!leaves_window(address, durum.test_hosts)) {
        return false;
    }
    // Refused before anything is loaded in its place: the engine's pending answer is gone
    // by the time the window is given another page.
    refuse();
    check_page_load(desktop, durum, address, LoadStage::response);
    return true;
}

} // namespace lv

// The main window's navigation policy: pure decisions, acted on by the platform layer.
#pragma once

#include "core/address_class.hpp"
#include "core/desktop.hpp"
#include "core/durum.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

namespace lv {

enum class NavigationDecision { load, ignore };

// Every navigation request of the window's web view. Outside mailto/tel addresses are
// handed to the opener here; outside web addresses load and the page-load check takes
// them out of the window.
NavigationDecision check_navigation(Desktop& desktop, std::string_view address,
                                    std::span<const std::string> test_hosts);

// Every request for a new window: opened outside whatever its class; never a window.
void handle_new_window(Desktop& desktop, std::string_view address);

enum class LoadStage {
    response, // the main frame's answer arrived; the page shown is still the one before
    started,  // the page is shown (committed): its own script may already run
    finished,
};

// A page that leaves again this soon after the window returned to it is taken for a loop.
inline constexpr std::chrono::seconds return_settle_time{3};

enum class LeaveKind {
    same_load, // the finish of the load that was already taken out: nothing more to do
    first,     // open it outside and return to the last admitted page
    loop,      // the page returned to left again: no second outside tab, go to the start page
};

// What a page load that leaves the window is, given the last return.
LeaveKind classify_leave(const std::optional<ReturnTrip>& trip, std::string_view address,
                         LoadStage stage, std::chrono::steady_clock::time_point now);

// Whether a main-frame answer from `address` is a page that may not be shown: it is then
// refused before it can run, and check_page_load takes it out at the response stage.
bool leaves_window(std::string_view address, std::span<const std::string> test_hosts);

// A main-frame answer that would be shown: when it leaves the window (leaves_window), it is
// refused (`refuse`, the platform's), then check_page_load at the response stage takes it
// out; true then.
bool main_frame_response(Desktop& desktop, Durum& durum, std::string_view address,
                         const std::function<void()>& refuse);

// Every page-load notification of the window. A page that leaves the window goes to the
// browser and the window returns to the last admitted page; when that page leaves again at
// once, the window goes to the start page in its change-company mode instead (a plain start
// would open the saved company again) and nothing more is opened outside. A page that is
// already shown is ended on the way, so that nothing it runs can keep it in the window.
void check_page_load(Desktop& desktop, Durum& durum, std::string_view address, LoadStage stage);
void check_page_load(Desktop& desktop, Durum& durum, std::string_view address, LoadStage stage,
                     std::chrono::steady_clock::time_point now);

} // namespace lv

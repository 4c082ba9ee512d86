// The first load of the window, after which the work that can wait (the tray, the spelling
// dictionaries) is done.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

namespace lv {

// A page that takes longer than this (a company down, a slow disk) must not keep the tray
// from the user: the deferred work runs anyway.
inline constexpr std::chrono::milliseconds first_load_bound{3000};
// The start page of a returning user hands over to the company page at once: its load is
// not the end of the first load unless it stays for this long.
inline constexpr std::chrono::milliseconds start_page_stay{1500};

// What the platform reports while the first load goes on.
enum class FirstLoadEvent {
    finished_at_start_page,
    finished_elsewhere, // a page other than the start page, or none
    failed,
    process_ended,
    idle_after_load, // the low-priority moment after a load event's own work
    stay_ended,      // the start page stayed for start_page_stay
    bound_ended,     // first_load_bound passed
};

// What the platform does about it.
enum class FirstLoadStep {
    nothing,
    // (Re)arms the start page's stay in place of the pending bound or stay.
    arm_stay_timer,
    // Waits for the idle moment after the load, where the first frame has gone out.
    run_when_idle,
    // Ends the first load: the pending timer goes, the view is no longer watched, and the
    // waiting work runs (end_first_load).
    run_deferred,
};

// The event for a finished load of `address` (empty when the view has none).
FirstLoadEvent load_finished_at(std::string_view address);

// The work waiting for the first load, and whether that load is over.
struct FirstLoad {
    std::vector<std::function<void()>> waiting;
    bool over = false;
};

FirstLoadStep first_load_event(FirstLoadEvent event, const FirstLoad& state);

// Runs `work` once the first load is over; at once when it is.
void after_first_load(FirstLoad& state, std::function<void()> work);
// Marks the first load over and runs the waiting work, in order. Work that asks for more
// meanwhile gets it run at once.
void end_first_load(FirstLoad& state);

} // namespace lv

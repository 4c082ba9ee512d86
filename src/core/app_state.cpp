/*
 * Turns a change in whether the window is shown and focused into App events for a bridged page.
 * app_state_events computes the events in order. window_activity_changed stores the new activity,
 * then runs each event in the main window through guarded_hook_script.
 */
#include "core/app_state.hpp"

#include "core/page_event.hpp"

namespace lv {
namespace {

bool active(WindowActivity activity) {
    return activity.shown && activity.focused;
}

AppStateEvent state_change(bool is_active) {
    return {"appStateChange", is_active ? R"({"isActive":true})" : R"({"isActive":false})"};
}

} // namespace

std::vector<AppStateEvent> app_state_events(WindowActivity before, WindowActivity after) {
    std::vector<AppStateEvent> events;
    // Hiding ends the list at pause, so no later appStateChange is added even when focus also
    // changed.
    if (before.shown && !after.shown) {
        if (active(before)) {
            events.push_back(state_change(false));
        }
        events.push_back({"pause", "{}"});
        return events;
    }
    if (!before.shown && after.shown) {
        events.push_back({"resume", "{}"});
    }
    if (active(before) != active(after)) {
        events.push_back(state_change(active(after)));
    }
    return events;
}

void window_activity_changed(Desktop& desktop, Durum& durum, WindowActivity now) {
    // The new activity is stored even without a bridged page, so the next change compares against
    // the real previous state.
    const WindowActivity before = durum.window_activity.get();
    durum.window_activity.set(now);
    const auto origin = durum.bridged_page.get();
    if (!origin) {
        return; // a page without the bridge has no listeners to tell
    }
    for (const auto& event : app_state_events(before, now)) {
        desktop.evaluate_in_main_window(
            guarded_hook_script("App", event.name, event.data_json, *origin));
    }
}

} // namespace lv

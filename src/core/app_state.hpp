// What the page hears as the window comes and goes: the App events a phone's page gets when
// the app goes to the background and back (appStateChange, pause, resume). The window
// counts as the app: active while it is shown and has the focus, in the background while
// it is hidden.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace lv {

struct AppStateEvent {
    std::string_view name; // the App event
    std::string data_json; // what its listeners get, as JSON text
    bool operator==(const AppStateEvent&) const = default;
};

// The events, in the order a phone sends them, for the window going from `before` to
// `after`: leaving, appStateChange (inactive) comes before pause; coming back, resume
// comes before appStateChange (active).
std::vector<AppStateEvent> app_state_events(WindowActivity before, WindowActivity after);

// The window is now as `now` says: the page shown hears what changed, when the bridge is in
// it. Nothing is sent while the activity stays the same.
void window_activity_changed(Desktop& desktop, Durum& durum, WindowActivity now);

} // namespace lv

#include "core/tray_registration.hpp"

#include <algorithm>

namespace lv {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds shortest_pause{2000};
constexpr milliseconds longest_pause{10 * 60 * 1000};

TrayRegistrationStep look_in(milliseconds pause) {
    return {false, pause};
}

TrayRegistrationStep nothing() {
    return {};
}

} // namespace

milliseconds tray_look_pause(unsigned registrations) {
    milliseconds pause = shortest_pause;
    for (unsigned i = 0; i < registrations && pause < longest_pause; ++i) {
        pause *= 2;
    }
    return std::min(pause, longest_pause);
}

TrayRegistrationStep next_tray_registration_step(TrayRegistration& state, TrayWatcherEvent event) {
    switch (event) {
    case TrayWatcherEvent::appeared:
        // A new watcher (or a panel restarted): the library registers with it by itself.
        state = {true, 0};
        return look_in(tray_first_look);
    case TrayWatcherEvent::vanished:
        state = {};
        return nothing();
    case TrayWatcherEvent::item_registered:
    case TrayWatcherEvent::found_listed:
        return nothing();
    case TrayWatcherEvent::item_unregistered:
        // Not at once: a watcher that lets items go may be on its way off the bus.
        return state.watcher ? look_in(tray_look_pause(state.registrations)) : nothing();
    case TrayWatcherEvent::found_missing:
        if (!state.watcher) {
            return nothing();
        }
        ++state.registrations;
        return {true, tray_look_pause(state.registrations)};
    case TrayWatcherEvent::look_failed:
        // A watcher without the list: only its signals and the library are left to go by.
        return nothing();
    }
    return nothing();
}

bool is_own_tray_entry(std::string_view entry, std::string_view unique_name) {
    if (unique_name.empty() || !entry.starts_with(unique_name)) {
        return false;
    }
    // Plasma's, xfce4-panel's and waybar's watchers join name and path ("name/path"),
    // GNOME's AppIndicator extension puts an "@" between them ("name@/path"), and a
    // watcher that keeps no path (snixembed's) writes the name alone.
    std::string_view rest = entry.substr(unique_name.size());
    if (rest.starts_with('@')) {
        rest.remove_prefix(1);
        return rest.starts_with('/');
    }
    return rest.empty() || rest.front() == '/';
}

} // namespace lv

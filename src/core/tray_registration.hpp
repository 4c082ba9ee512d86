// Keeping the tray icon registered with the panel's StatusNotifier watcher. The indicator
// library registers the icon by itself, but now and then misses a watcher that is already on
// the bus and then waits for one to appear, which a running panel never does; a watcher may
// also let an item go. The platform reports what it sees of the watcher; the answer says
// whether to register the icon now and when to look at the watcher's list again.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

enum class TrayWatcherEvent {
    appeared,          // a watcher holds the name (also at start, when one is already there)
    vanished,          // no watcher any more
    item_registered,   // the watcher announced our icon
    item_unregistered, // the watcher announced that it let our icon go
    found_listed,      // the watcher's list of registered items holds our icon
    found_missing,     // it does not
    look_failed,       // the list could not be read
};

struct TrayRegistration {
    bool watcher = false;
    // Our own registrations since this watcher appeared; each one waits longer for the next.
    unsigned registrations = 0;
    bool operator==(const TrayRegistration&) const = default;
};

struct TrayRegistrationStep {
    bool register_icon = false;
    // When to read the watcher's list again; none: no look is planned, and a planned one
    // is dropped.
    std::optional<std::chrono::milliseconds> look_after;
    bool operator==(const TrayRegistrationStep&) const = default;
};

// How long the library is given to register by itself once a watcher is there.
inline constexpr std::chrono::milliseconds tray_first_look{3000};
// The pause before looking again after `registrations` own registrations: doubling from two
// seconds, never more than ten minutes, so that a watcher that keeps forgetting the icon is
// answered ever more slowly but never given up on.
std::chrono::milliseconds tray_look_pause(unsigned registrations);

// Updates `state` with `event` and says what to do.
TrayRegistrationStep next_tray_registration_step(TrayRegistration& state, TrayWatcherEvent event);

// Whether an entry of the watcher's list (or of its signals) names an item of the bus
// connection `unique_name`: the name alone, or followed by the item's object path, directly
// or after an "@".
bool is_own_tray_entry(std::string_view entry, std::string_view unique_name);

} // namespace lv

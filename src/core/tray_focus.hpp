// How the window comes forward for a click on an entry of the tray's menu. Desktops give
// the focus only to a window that shows it answers the user: Plasma hands the icon an
// activation token before it passes a click on (ProvideXdgActivationToken), an X11 panel
// sends the click's server time with it; otherwise the program can only ask by itself, which
// a desktop may answer by marking the window as wanting attention.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace lv {

using TrayClock = std::chrono::steady_clock;

// A token a bus peer handed the icon.
struct ProvidedToken {
    std::string token;
    std::string sender; // the bus connection that handed it over
    TrayClock::time_point at;
};

// A click on a menu entry as it came over the bus.
struct TrayClick {
    std::string sender;
    std::uint32_t timestamp = 0; // the panel's time of the click; X server time under X11
    TrayClock::time_point at;
};

enum class TrayFocusMeans {
    token,       // the token the panel provided
    click_time,  // the click's time (X11)
    own_request, // the program asks by itself
};

struct TrayFocus {
    TrayFocusMeans means = TrayFocusMeans::own_request;
    std::string token;
    std::uint32_t timestamp = 0;
    bool operator==(const TrayFocus&) const = default;
};

// A token counts for a click that follows it within this bound (the menu may stay open a
// while) ...
inline constexpr std::chrono::seconds tray_token_bound{60};
// ... and a click for the entry's activation that follows it within this one.
inline constexpr std::chrono::seconds tray_click_bound{5};
// Longer tokens are no compositor's.
inline constexpr std::size_t tray_token_limit = 1024;

// The means for the activation of an entry at `now`, given the last token provided and the
// last click seen. A token counts only for a click from the connection that provided it, so
// no other peer's token can ride on the panel's click.
TrayFocus tray_focus(const std::optional<ProvidedToken>& token,
                     const std::optional<TrayClick>& click, bool x11, TrayClock::time_point now);

} // namespace lv

// Start at login: the facility as the core sees it (a question and two switches, each of
// which can fail), and the XDG autostart entry through which freedesktop.org desktops
// start the program hidden at login.
#pragma once

#include "core/result.hpp"

#include <string>
#include <string_view>

namespace lv {

inline constexpr std::string_view hidden_start_argument = "--gizli";

class StartAtLogin {
  public:
    virtual ~StartAtLogin() = default;

    virtual Result<bool> is_enabled() = 0;
    virtual Result<void> enable() = 0;
    virtual Result<void> disable() = 0;
};

// Quotes one Exec argument as the freedesktop Desktop Entry format asks: inside double
// quotes, '"', '`', '$' and '\' get a backslash; then the string-value escaping doubles
// every backslash, and '%' becomes "%%" (field codes).
std::string quote_exec_argument(std::string_view argument);

// The whole .desktop file for an executable at `program`.
std::string autostart_entry(std::string_view program);

} // namespace lv

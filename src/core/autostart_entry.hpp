// The XDG autostart entry that starts the program at login, hidden.
#pragma once

#include <string>
#include <string_view>

namespace lv {

inline constexpr std::string_view hidden_start_argument = "--gizli";

// Quotes one Exec argument as the freedesktop Desktop Entry format asks: inside double
// quotes, '"', '`', '$' and '\' get a backslash; then the string-value escaping doubles
// every backslash, and '%' becomes "%%" (field codes).
std::string quote_exec_argument(std::string_view argument);

// The whole .desktop file for an executable at `program`.
std::string autostart_entry(std::string_view program);

} // namespace lv

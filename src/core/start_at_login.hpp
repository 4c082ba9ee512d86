// Start at login: the facility as the core sees it (a question and two switches, each of
// which can fail), and the XDG autostart entry through which freedesktop.org desktops
// start the program hidden at login.
#pragma once

#include "core/result.hpp"

#include <functional>
#include <optional>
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

// Quotes one Exec argument as the freedesktop Desktop Entry format asks: always inside
// double quotes, where '"', '`', '$' and '\' get a backslash; then the string-value
// escaping doubles every backslash, '%' becomes "%%" (field codes) and a line break, which
// would end the key, is dropped. The cases: tests/data/exec_quoting.json.
std::string quote_exec_argument(std::string_view argument);

// A string value of a Desktop Entry file: backslash, newline, tab and return escaped.
std::string desktop_string(std::string_view text);

// The whole .desktop file for an executable at `program`.
std::string autostart_entry(std::string_view program);

// Whether a path names a program that can be started (an executable regular file).
using IsProgram = std::function<bool(const std::string& path)>;

// Where this program is, as the system and its environment tell it.
struct ProgramPlaces {
    std::string executable;              // what /proc/self/exe reads
    std::optional<std::string> appimage; // $APPIMAGE
    std::optional<std::string> appdir;   // $APPDIR, where a running AppImage is mounted
    std::string installed;               // where the package installs the program
};

// The program an autostart entry must start. An AppImage only while this program runs
// from inside its mount (an inherited $APPIMAGE names somebody else's). This executable's
// path even after a package upgrade replaced the file under it (the link then ends in
// " (deleted)"), as long as a program is installed there; else the installed path.
std::optional<std::string> autostart_program(const ProgramPlaces& places,
                                             const IsProgram& is_program);

// What an autostart entry says, as desktops read it.
struct AutostartEntryFields {
    bool hidden = false;                     // Hidden=true: deleted for this user
    bool autostart_disabled = false;         // X-GNOME-Autostart-enabled=false
    std::optional<std::string> exec_program; // the first word of Exec, unquoted
};

// "On" means the desktop will start this program at login: the entry is neither hidden nor
// disabled, and its Exec starts `program`, which exists.
bool autostart_entry_starts(const AutostartEntryFields& entry, std::string_view program,
                            const IsProgram& is_program);

} // namespace lv

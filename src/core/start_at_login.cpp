/*
 * Builds the XDG autostart file for this program, picks the path it should start, and checks
 * whether a parsed entry still starts it. Two escaping layers meet in Exec. quote_exec_argument
 * applies the Exec quoting and the string-value escaping in one pass. desktop_string applies only
 * the string-value escaping, for keys such as TryExec. autostart_program gives the path written
 * into both keys, and autostart_entry_starts compares an existing entry against that path.
 */
#include "core/start_at_login.hpp"

#include "lumiveta/build_settings.hpp"

namespace lv {

std::string quote_exec_argument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        // For a$b the result is "a\\$b", with two backslashes before the $, and a single backslash
        // becomes four.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += "\\\\"; // the quoting backslash, itself escaped as a string value
            if (c == '\\') {
                quoted += "\\\\";
                continue;
            }
        } else if (c == '%') {
            // Appended here and again at the end of the loop, giving "%%".
            quoted += '%';
        } else if (c == '\n' || c == '\r') {
            continue; // a line break would end the key
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Unlike quote_exec_argument, it adds no quotes and leaves '%' alone; it feeds TryExec, which is
// not an Exec line.
std::string desktop_string(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Listed by the desktop's own start-up settings (GNOME's Startup Applications, Plasma's
// Autostart), which show no entry marked NoDisplay: there it can be switched off too.
// TryExec: once the program is removed, nothing is started at login.
std::string autostart_entry(std::string_view program) {
    std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=";
    entry += settings::product_name;
    entry += "\nComment=Company notifications from the start of the session";
    entry += "\nComment[tr]=Oturum açılınca şirket bildirimleri";
    entry += "\nTryExec=" + desktop_string(program);
    // The program is a single quoted argument, so spaces in its path stay inside it; the
    // hidden-start argument follows it unquoted.
    entry += "\nExec=" + quote_exec_argument(program) + " " + std::string(hidden_start_argument);
    entry += "\nIcon=";
    entry += settings::application_id;
    entry += "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    return entry;
}

std::optional<std::string> autostart_program(const ProgramPlaces& places,
                                             const IsProgram& is_program) {
    // $APPIMAGE is used only when $APPDIR is non-empty, the running executable lies under it, and
    // the AppImage path is absolute and startable. Otherwise the executable is checked next.
    if (places.appimage && places.appdir && !places.appdir->empty() &&
        places.appimage->starts_with('/') && places.executable.starts_with(*places.appdir + "/") &&
        is_program(*places.appimage)) {
        return places.appimage;
    }
    constexpr std::string_view replaced = " (deleted)";
    std::string executable = places.executable;
    // For example, "/opt/app/prog (deleted)" becomes "/opt/app/prog", which is returned if a
    // program stands at that path again.
    if (executable.ends_with(replaced)) {
        executable.resize(executable.size() - replaced.size());
    }
    if (executable.starts_with('/') && is_program(executable)) {
        return executable;
    }
    // An empty installed path is never offered, even as the last resort.
    if (!places.installed.empty() && is_program(places.installed)) {
        return places.installed;
    }
    return std::nullopt;
}

bool autostart_entry_starts(const AutostartEntryFields& entry, std::string_view program,
                            const IsProgram& is_program) {
    // The path must match exactly, so an entry starting the same program through another path
    // counts as off.
    return !entry.hidden && !entry.autostart_disabled && entry.exec_program &&
           *entry.exec_program == program && is_program(*entry.exec_program);
}

} // namespace lv

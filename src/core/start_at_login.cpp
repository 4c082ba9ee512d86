#include "core/start_at_login.hpp"

#include "lumiveta/build_settings.hpp"

namespace lv {

std::string quote_exec_argument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += "\\\\"; // the quoting backslash, itself escaped as a string value
            if (c == '\\') {
                quoted += "\\\\";
                continue;
            }
        } else if (c == '%') {
            quoted += '%';
        } else if (c == '\n' || c == '\r') {
            continue; // a line break would end the key
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string autostart_entry(std::string_view program) {
    std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=";
    entry += settings::product_name;
    entry += "\nExec=" + quote_exec_argument(program) + " " + std::string(hidden_start_argument);
    entry += "\nIcon=";
    entry += settings::application_id;
    entry += "\nTerminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
    return entry;
}

} // namespace lv

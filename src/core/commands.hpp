// The native commands that pages reach through the command channel. A new command is one
// entry in command_table plus its permissions and grant in capabilities/; the build
// checks that both name the same commands.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"
#include "core/result.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace lv {

// The largest request body the channel reads; a longer body is refused unread.
inline constexpr std::size_t max_command_body_bytes = std::size_t{64} * 1024;
// The test of that bound for run_command; the channel's reader stops one byte past it.
constexpr bool command_body_too_large(std::size_t bytes) {
    return bytes > max_command_body_bytes;
}

inline constexpr std::string_view empty_notification_text = "Boş bildirim.";

// The request body read as the command's argument object (defined in commands.cpp).
class CommandArguments;

// On success the answer as JSON text; on failure the error text the page's promise
// rejects with. Always valid UTF-8.
using CommandAnswer = Result<std::string>;

struct Command {
    std::string_view name; // exact and case-sensitive
    CommandAnswer (*run)(const CommandArguments& arguments, Desktop& desktop, Durum& durum);
};

namespace command_bodies {
CommandAnswer bilgi(const CommandArguments&, Desktop&, Durum&);
CommandAnswer acilis_url(const CommandArguments&, Desktop&, Durum&);
CommandAnswer bildir(const CommandArguments&, Desktop&, Durum&);
CommandAnswer bildirim_izin(const CommandArguments&, Desktop&, Durum&);
CommandAnswer disac(const CommandArguments&, Desktop&, Durum&);
} // namespace command_bodies

inline constexpr auto command_table = std::to_array<Command>({
    {"lv_bilgi", command_bodies::bilgi},
    {"lv_acilis_url", command_bodies::acilis_url},
    {"lv_bildir", command_bodies::bildir},
    {"lv_bildirim_izin", command_bodies::bildirim_izin},
    // Asking is answered like the question: the shell always may notify.
    {"lv_bildirim_izin_iste", command_bodies::bildirim_izin},
    {"lv_disac", command_bodies::disac},
});

// The entry named `name`, or nothing: the channel looks a request's command up once and
// hands the entry on.
constexpr const Command* find_command(std::string_view name) {
    const auto found = std::ranges::find(command_table, name, &Command::name);
    return found == command_table.end() ? nullptr : &*found;
}

// A search of its own: the access rules' table is checked against it at compile time,
// where GCC does not compare find_command's pointer with null.
constexpr bool is_command(std::string_view name) {
    return std::ranges::find(command_table, name, &Command::name) != command_table.end();
}

// The error for a name that is no command; what the page sent is shown only as
// printable ASCII, and shortened.
std::string unknown_command_text(std::string_view name);

// Runs one command with the request body as its arguments. The caller has already
// checked the access rules (command_allowed). Arguments are the members of one JSON
// object; extra members are ignored. An empty body or JSON null means "no arguments".
// Keeps no state of its own and never throws.
CommandAnswer run_command(const Command& command, std::string_view body_json, Desktop& desktop,
                          Durum& durum) noexcept;
// The same for the command named `name`; a name that is no command is refused.
CommandAnswer run_command(std::string_view name, std::string_view body_json, Desktop& desktop,
                          Durum& durum) noexcept;

} // namespace lv

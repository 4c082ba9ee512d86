// The six native commands that pages reach through the command channel.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace lv {

// The largest request body the channel reads; the platform layer refuses a longer body
// before reading it all, and run_command refuses it too.
inline constexpr std::size_t max_command_body_bytes = std::size_t{64} * 1024;

inline constexpr std::string_view empty_notification_text = "Boş bildirim.";

// Names are exact and case-sensitive.
inline constexpr std::array<std::string_view, 6> command_names{
    "lv_bilgi",         "lv_acilis_url",         "lv_bildir",
    "lv_bildirim_izin", "lv_bildirim_izin_iste", "lv_disac",
};

bool is_command(std::string_view name);

struct CommandAnswer {
    bool ok = false;
    // On success the answer as JSON text; on failure the error text the page's promise
    // rejects with. Always valid UTF-8.
    std::string body;
};

// Runs one command with the request body as its arguments. The caller has already
// checked the access rules (command_allowed). Arguments are the members of one JSON
// object; extra members are ignored. An empty body or JSON null means "no arguments".
// Keeps no state of its own and never throws.
CommandAnswer run_command(std::string_view name, std::string_view body_json, Desktop& desktop,
                          Durum& durum) noexcept;

} // namespace lv

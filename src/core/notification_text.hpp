// The text of a system notification: page-supplied text cleaned before it reaches one, and
// the body as the notification server must receive it to show exactly that text.
#pragma once

#include "text/unicode.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::size_t max_notification_title_chars = 120;
inline constexpr std::size_t max_notification_body_chars = 300;

// The two character classes the cleaning is defined by.
using text::is_control_character;
using text::is_white_space;

// Every control character becomes a space, White_Space is removed from both ends, and
// at most max_chars Unicode scalar values remain (an astral character counts once).
// Invalid UTF-8 is read as U+FFFD first.
std::string clean_notification_text(std::string_view text, std::size_t max_chars);

// The body as a server that advertises "body-markup" must receive it so that it shows
// exactly this text: '&', '<' and '>' as entities, nothing else changed.
std::string escape_body_markup(std::string_view text);

// The body to send to a server that reads markup in bodies, or one that does not.
std::string body_for_server(std::string_view body, bool server_reads_markup);

} // namespace lv

// Cleaning page-supplied text before it reaches a system notification.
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

} // namespace lv

// Cleaning page-supplied text before it reaches a system notification.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::size_t max_notification_title_chars = 120;
inline constexpr std::size_t max_notification_body_chars = 300;

// Unicode general category Cc: U+0000-U+001F and U+007F-U+009F.
bool is_control_character(char32_t c);
// The Unicode White_Space property (PropList.txt).
bool is_white_space(char32_t c);

// Every control character becomes a space, White_Space is removed from both ends, and
// at most max_chars Unicode scalar values remain (an astral character counts once).
// Invalid UTF-8 is read as U+FFFD first.
std::string clean_notification_text(std::string_view text, std::size_t max_chars);

} // namespace lv

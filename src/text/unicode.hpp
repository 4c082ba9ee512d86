// Unicode character properties for cleaning text that pages and servers send, from
// libunistring's tables (the Unicode version of the system's library).
#pragma once

namespace lv::text {

// General category Cc: U+0000-U+001F and U+007F-U+009F.
bool is_control_character(char32_t c);
// The White_Space property (PropList.txt).
bool is_white_space(char32_t c);

} // namespace lv::text

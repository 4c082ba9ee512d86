// UTF-8 decoding and encoding for the URL parser and the shell's text cleaning. Decoding
// follows the Encoding Standard's UTF-8 decoder (https://encoding.spec.whatwg.org/#utf-8-decoder):
// every invalid sequence becomes one U+FFFD, so any byte string has a meaning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lv::text {

bool is_valid_utf8(std::string_view bytes);

// Code points of `bytes`, invalid sequences replaced by U+FFFD.
std::u32string decode_utf8(std::string_view bytes);

void append_utf8(std::string& out, char32_t code_point);

// `bytes` with invalid sequences replaced by U+FFFD (EF BF BD).
std::string to_valid_utf8(std::string_view bytes);

// The longest start of valid UTF-8 `text` that has at most `bytes` bytes and ends at a
// character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes);

} // namespace lv::text

// Punycode (RFC 3492, https://www.rfc-editor.org/rfc/rfc3492) for one
// domain label, without the "xn--" prefix.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lv::url::detail {

// Fails only on arithmetic overflow (RFC 3492 section 6.4).
std::optional<std::string> punycode_encode(std::u32string_view label);

// Fails on a non-basic or non-digit code point, on overflow, and when a
// decoded value is not a Unicode scalar value.
std::optional<std::u32string> punycode_decode(std::string_view encoded);

} // namespace lv::url::detail

// ASCII code point classes (https://infra.spec.whatwg.org/#ascii-code-point), shared by the
// parser, host parsing and percent-decoding. Never locale-dependent.
#pragma once

namespace lv::url::detail {

constexpr bool is_ascii_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool is_ascii_digit(int c) {
    return c >= '0' && c <= '9';
}

// The value of an ASCII hex digit, or -1 for anything else.
constexpr int hex_digit_value(int c) {
    if (is_ascii_digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace lv::url::detail

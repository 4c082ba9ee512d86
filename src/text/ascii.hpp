// ASCII code point classes and case folding (https://infra.spec.whatwg.org/#ascii-code-point),
// shared by the URL parser and the shell. Never locale-dependent: in a Turkish locale
// tolower('I') is not 'i', and protocol text must not change with the user's language.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace lv::text {

constexpr bool is_ascii_upper(int c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool is_ascii_lower(int c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool is_ascii_alpha(int c) {
    return is_ascii_lower(c) || is_ascii_upper(c);
}
constexpr bool is_ascii_digit(int c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_ascii_alphanumeric(int c) {
    return is_ascii_alpha(c) || is_ascii_digit(c);
}
// Visible ASCII: no space, no control character.
constexpr bool is_printable_ascii(int c) {
    return c > ' ' && c < 0x7F;
}
// https://infra.spec.whatwg.org/#ascii-whitespace plus vertical tab, as C's isspace has it.
constexpr bool is_ascii_space(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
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

constexpr char ascii_lower(char c) {
    return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return ascii_lower(c); });
    return out;
}

constexpr char ascii_upper(char c) {
    return is_ascii_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string ascii_upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return ascii_upper(c); });
    return out;
}

constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

constexpr bool ascii_istarts_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ascii_iequals(text.substr(0, prefix.size()), prefix);
}

// `text` without ASCII white space at either end.
constexpr std::string_view trim_ascii_space(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_ascii_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

template <class Predicate> constexpr bool all_of(std::string_view text, Predicate predicate) {
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return predicate(static_cast<unsigned char>(c)); });
}

} // namespace lv::text

#include "core/notification_text.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lv {
namespace {

constexpr char32_t replacement_character = U'\uFFFD';

// https://encoding.spec.whatwg.org/#utf-8-decoder, with error mode "replacement".
std::vector<char32_t> decode_utf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    char32_t code_point = 0;
    int bytes_needed = 0;
    int bytes_seen = 0;
    std::uint8_t lower_boundary = 0x80;
    std::uint8_t upper_boundary = 0xBF;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (bytes_needed == 0) {
            ++i;
            if (byte <= 0x7F) {
                out.push_back(byte);
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                bytes_needed = 1;
                code_point = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                lower_boundary = byte == 0xE0 ? 0xA0 : 0x80;
                upper_boundary = byte == 0xED ? 0x9F : 0xBF; // no surrogates
                bytes_needed = 2;
                code_point = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                lower_boundary = byte == 0xF0 ? 0x90 : 0x80;
                upper_boundary = byte == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
                bytes_needed = 3;
                code_point = byte & 0x07;
            } else {
                out.push_back(replacement_character);
            }
            continue;
        }
        if (byte < lower_boundary || byte > upper_boundary) {
            // The byte is not consumed: it may start the next sequence.
            code_point = 0;
            bytes_needed = 0;
            bytes_seen = 0;
            lower_boundary = 0x80;
            upper_boundary = 0xBF;
            out.push_back(replacement_character);
            continue;
        }
        ++i;
        lower_boundary = 0x80;
        upper_boundary = 0xBF;
        code_point = (code_point << 6) | (byte & 0x3F);
        if (++bytes_seen == bytes_needed) {
            out.push_back(code_point);
            code_point = 0;
            bytes_needed = 0;
            bytes_seen = 0;
        }
    }
    if (bytes_needed != 0) {
        out.push_back(replacement_character);
    }
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode_utf8(const char32_t* begin, const char32_t* end) {
    std::string out;
    out.reserve(static_cast<std::size_t>(end - begin));
    for (const char32_t* p = begin; p != end; ++p) {
        append_utf8(out, *p);
    }
    return out;
}

} // namespace

bool is_control_character(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string to_valid_utf8(std::string_view text) {
    const auto decoded = decode_utf8(text);
    return encode_utf8(decoded.data(), decoded.data() + decoded.size());
}

std::string clean_notification_text(std::string_view text, std::size_t max_chars) {
    auto chars = decode_utf8(text);
    std::replace_if(chars.begin(), chars.end(), is_control_character, U' ');
    const char32_t* begin = chars.data();
    const char32_t* end = chars.data() + chars.size();
    while (begin != end && is_white_space(*begin)) {
        ++begin;
    }
    while (end != begin && is_white_space(*(end - 1))) {
        --end;
    }
    if (static_cast<std::size_t>(end - begin) > max_chars) {
        end = begin + max_chars;
    }
    return encode_utf8(begin, end);
}

} // namespace lv

#include "text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace lv::text {
namespace {

constexpr char32_t replacement = 0xFFFD;
// Marks an ill-formed sequence; callers turn it into U+FFFD.
constexpr char32_t invalid = 0xFFFFFFFF;

// One step of the Encoding Standard's UTF-8 decoder: reads the code point
// that starts at `pos` and advances `pos`. An ill-formed prefix yields
// `invalid` and leaves `pos` on the first byte that did not fit, which is
// then decoded afresh, as the standard's "prepend byte to stream" does.
char32_t next_code_point(std::string_view bytes, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(bytes[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int needed = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
    } else {
        return invalid;
    }
    // The lead byte keeps 5, 4 or 3 bits of the code point.
    char32_t cp = lead & (0x3Fu >> needed);
    // Bounds of the first continuation byte: E0 and F0 would start an overlong form, ED a
    // surrogate, F4 something above U+10FFFF.
    unsigned char lower = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char upper = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (int i = 0; i < needed; ++i) {
        if (pos >= bytes.size()) {
            return invalid;
        }
        const auto b = static_cast<unsigned char>(bytes[pos]);
        if (b < lower || b > upper) {
            return invalid;
        }
        lower = 0x80;
        upper = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
    }
    return cp;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Most input is ASCII: skip it eight bytes at a time.
        while (pos + 8 <= bytes.size()) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, bytes.data() + pos, sizeof chunk);
            if ((chunk & 0x8080808080808080ULL) != 0) {
                break;
            }
            pos += 8;
        }
        if (pos >= bytes.size()) {
            break;
        }
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (next_code_point(bytes, pos) == invalid) {
            return false;
        }
    }
    return true;
}

std::u32string decode_utf8(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const char32_t cp = next_code_point(bytes, pos);
        out.push_back(cp == invalid ? replacement : cp);
    }
    return out;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) {
        return text;
    }
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) {
        --bytes; // a continuation byte: the character started earlier
    }
    return text.substr(0, bytes);
}

std::string to_valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        const char32_t cp = next_code_point(bytes, pos);
        if (cp == invalid) {
            append_utf8(out, replacement);
        } else {
            out.append(bytes.substr(start, pos - start));
        }
    }
    return out;
}

} // namespace lv::text

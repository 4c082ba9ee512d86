#include "text/json_surrogates.hpp"

#include "text/ascii.hpp"

#include <optional>

namespace lv::text {
namespace {

constexpr std::size_t escape_size = 6; // \uXXXX
constexpr std::string_view replacement_escape = "\\ufffd";

// The code unit of the \uXXXX escape at `at`, if one is there.
std::optional<unsigned> escaped_unit(std::string_view json, std::size_t at) {
    if (at + escape_size > json.size() || json[at] != '\\' || json[at + 1] != 'u') {
        return std::nullopt;
    }
    unsigned unit = 0;
    for (std::size_t i = at + 2; i < at + escape_size; ++i) {
        const int digit = hex_digit_value(json[i]);
        if (digit < 0) {
            return std::nullopt;
        }
        unit = unit * 16 + static_cast<unsigned>(digit);
    }
    return unit;
}

bool is_high_surrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(unsigned unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Handles the escape that begins at `at` inside a string; returns where reading goes on.
std::size_t rewrite_escape(std::string_view json, std::size_t at, std::string& out) {
    const auto unit = escaped_unit(json, at);
    if (!unit) {
        return at + 2; // any other escape (or a broken one, for the reader to refuse)
    }
    if (is_high_surrogate(*unit)) {
        const auto next = escaped_unit(json, at + escape_size);
        if (next && is_low_surrogate(*next)) {
            return at + 2 * escape_size;
        }
    }
    if (is_high_surrogate(*unit) || is_low_surrogate(*unit)) {
        out.replace(at, escape_size, replacement_escape);
    }
    return at + escape_size;
}

} // namespace

std::string replace_lone_surrogate_escapes(std::string_view json) {
    std::string out(json);
    bool in_string = false;
    std::size_t i = 0;
    while (i < json.size()) {
        const char c = json[i];
        if (in_string && c == '\\') {
            i = rewrite_escape(json, i, out);
            continue;
        }
        if (c == '"') {
            in_string = !in_string;
        }
        ++i;
    }
    return out;
}

} // namespace lv::text

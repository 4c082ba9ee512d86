/*
 * Builds each percent-encode set as a 256-entry byte table at compile time and escapes bytes
 * against one of them. A byte outside the set is copied unchanged, and a byte in the set becomes
 * "%" followed by two upper-case hex digits. percent_decode turns each "%" followed by two hex
 * digits back into one byte and copies everything else as it is.
 */
#include "url/percent_encode.hpp"

#include "text/ascii.hpp"

namespace lv::url::detail {
using text::hex_digit_value;

namespace {

using Table = EncodeTable;

constexpr Table c0_control_table() {
    Table t{};
    for (int b = 0; b < 256; ++b) {
        // Holds the C0 controls, DEL and every byte from 0x80 up, so 0x7F and 0xC5 are escaped but
        // '~' (0x7E) is not.
        t[b] = b < 0x20 || b > 0x7E;
    }
    return t;
}

// Takes the table by value and returns the changed copy, so a set built from another leaves that
// one untouched.
constexpr Table with(Table t, std::string_view extra) {
    for (const char c : extra) {
        t[static_cast<unsigned char>(c)] = true;
    }
    return t;
}

// Each set is the previous one plus a few characters, as the standard
// defines them.
constexpr Table c0_control = c0_control_table();
constexpr Table fragment = with(c0_control, " \"<>`");
constexpr Table query = with(c0_control, " \"#<>");
constexpr Table special_query = with(query, "'");
constexpr Table path = with(query, "?`{}");
constexpr Table userinfo = with(path, "/:;=@[\\]^|");

} // namespace

const EncodeTable& encode_table(EncodeSet set) {
    switch (set) {
    case EncodeSet::c0_control:
        return c0_control;
    case EncodeSet::fragment:
        return fragment;
    case EncodeSet::query:
        return query;
    case EncodeSet::special_query:
        return special_query;
    case EncodeSet::path:
        return path;
    case EncodeSet::userinfo:
        return userinfo;
    }
    // Reached only for a value outside the enumerators, which then gets the smallest set.
    return c0_control;
}

void append_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
    const EncodeTable& table = encode_table(set);
    constexpr char hex[] = "0123456789ABCDEF";
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A byte outside the set only extends the pending run that starts at run_start.
        if (!table[byte]) {
            continue;
        }
        // Bytes that stay as they are go in one append.
        out.append(bytes.data() + run_start, i - run_start);
        // The high and low nibbles pick the digits, so 0xC5 gives 12 and 5, written "%C5".
        const char escaped[3] = {'%', hex[byte >> 4], hex[byte & 0xF]};
        out.append(escaped, 3);
        run_start = i + 1;
    }
    // Flushes the bytes after the last escape; for empty input this appends nothing.
    out.append(bytes.data() + run_start, bytes.size() - run_start);
}

std::string percent_decode(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // A '%' without two hex digits after it, as in "%4" at the end or "%zz", is copied
        // literally.
        if (input[i] == '%' && i + 2 < input.size() && hex_digit_value(input[i + 1]) >= 0 &&
            hex_digit_value(input[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_digit_value(input[i + 1]) * 16 +
                                            hex_digit_value(input[i + 2])));
            // With the loop's own increment this moves past all three characters; "%41" gives 4 *
            // 16 + 1 = 65, 'A'.
            i += 2;
        } else {
            out.push_back(input[i]);
        }
    }
    return out;
}

} // namespace lv::url::detail

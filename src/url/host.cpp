/*
 * Parses the host part of a URL into its serialized form, or nullopt when it is not valid.
 * parse_host routes input by shape: brackets go to the IPv6 parser, opaque hosts are only checked
 * for forbidden code points and encoded, and anything else is percent-decoded, repaired to valid
 * UTF-8, mapped by domain_to_ascii and, when its last label is numeric, reparsed as IPv4. The
 * forbidden code point tables are built at compile time and indexed by byte value.
 */
#include "url/host.hpp"

#include "text/ascii.hpp"

#include "text/utf8.hpp"
#include "url/idna.hpp"
#include "url/percent_encode.hpp"
#include "url/url.hpp"

#include <array>
#include <vector>

namespace lv::url {
namespace detail {
using text::hex_digit_value;
using text::is_valid_utf8;
using text::to_valid_utf8;

namespace {

// Indexed by unsigned char, so bytes at or above 0x80 land in range and stay false.
constexpr std::array<bool, 256> code_point_table(std::string_view chars, bool c0_and_delete) {
    std::array<bool, 256> t{};
    for (const char c : chars) {
        t[static_cast<unsigned char>(c)] = true;
    }
    if (c0_and_delete) {
        for (int c = 0; c <= 0x1F; ++c) {
            t[c] = true;
        }
        t[0x7F] = true;
    }
    return t;
}

// https://url.spec.whatwg.org/#forbidden-host-code-point
// (the string holds a NUL, hence the explicit length).
constexpr std::string_view forbidden_host_chars{"\0\t\n\r #/:<>?@[\\]^|", 17};
constexpr auto forbidden_host = code_point_table(forbidden_host_chars, false);
// https://url.spec.whatwg.org/#forbidden-domain-code-point: the above, C0
// controls, '%' and U+007F DELETE.
constexpr auto forbidden_domain = [] {
    auto t = code_point_table(forbidden_host_chars, true);
    t['%'] = true;
    return t;
}();

bool is_forbidden_host_code_point(unsigned char c) {
    return forbidden_host[c];
}

bool is_forbidden_domain_code_point(unsigned char c) {
    return forbidden_domain[c];
}

// Keeps empty parts: "a..b." gives a, empty, b, empty, and an empty input gives one empty part, so
// callers can always read back().
std::vector<std::string_view> split_on_dots(std::string_view input) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = input.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(input.substr(start));
            return parts;
        }
        parts.push_back(input.substr(start, dot - start));
        start = dot + 1;
    }
}

// Anything at or above 2^32 is out of range for every caller, so larger
// values saturate there instead of overflowing.
constexpr std::uint64_t ipv4_number_cap = std::uint64_t{1} << 32;

// https://url.spec.whatwg.org/#ipv4-number-parser
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    if (input.empty()) {
        return std::nullopt;
    }
    unsigned radix = 10;
    // A bare "0x" leaves nothing to read and yields 0; a lone "0" stays decimal; "08" fails
    // because 8 is no octal digit.
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (const char c : input) {
        const int digit = hex_digit_value(c);
        if (digit < 0 || unsigned(digit) >= radix) {
            return std::nullopt;
        }
        value = value * radix + unsigned(digit);
        // Since value never passes 2^32 and radix is at most 16, the next multiplication stays far
        // inside 64 bits.
        if (value > ipv4_number_cap) {
            value = ipv4_number_cap;
        }
    }
    return value;
}

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view input) {
    // The last item of splitting on dots, after dropping one empty last
    // item unless it is the only one.
    if (input.empty()) {
        return false;
    }
    if (input.back() == '.') {
        input.remove_suffix(1);
    }
    const std::size_t dot = input.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
    // An all-digit label counts even when too large, so "1.2.3.99999999999" is sent on and refused
    // by parse_ipv4 rather than taken as a domain.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) {
        return true;
    }
    // Otherwise it counts only if it parses as a hex or octal number: "0x1f" does, "foo" does not.
    return parse_ipv4_number(last).has_value();
}

// https://url.spec.whatwg.org/#concept-opaque-host-parser
std::optional<std::string> parse_opaque_host(std::string_view input) {
    for (const char c : input) {
        if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    std::string out;
    out.reserve(input.size());
    append_encoded(out, input, EncodeSet::c0_control);
    return out;
}

} // namespace

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
    std::vector<std::string_view> parts = split_on_dots(input);
    // One trailing dot is allowed: "1.2.3.4." gives four parts.
    if (parts.back().empty() && parts.size() > 1) {
        parts.pop_back();
    }
    if (parts.size() > 4) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> numbers;
    numbers.reserve(parts.size());
    for (const std::string_view part : parts) {
        const auto n = parse_ipv4_number(part);
        if (!n) {
            return std::nullopt;
        }
        numbers.push_back(*n);
    }
    // Every part but the last must fit a byte; the last fills the remaining bytes.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) {
            return std::nullopt;
        }
    }
    // The last number may use 5 - n bytes for n parts: with one part it must be below 2^32, with
    // four below 256. For "1.2.300" the limit is 2^16, and the sum is 1<<24 + 2<<16 + 300,
    // serialized as 1.2.1.44. A saturated 2^32 always fails here.
    if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) {
        return std::nullopt;
    }
    std::uint64_t ipv4 = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        ipv4 += numbers[i] << (8 * (3 - i));
    }
    return static_cast<std::uint32_t>(ipv4);
}

// https://url.spec.whatwg.org/#concept-ipv4-serializer
std::string serialize_ipv4(std::uint32_t address) {
    std::string out;
    // Most significant byte first, with dots only between bytes.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift != 0) {
            out.push_back('.');
        }
    }
    return out;
}

// https://url.spec.whatwg.org/#concept-host-parser
std::optional<std::string> parse_host(std::string_view input, bool is_opaque) {
    if (!input.empty() && input.front() == '[') {
        // A lone "[" or one without a closing bracket fails here before the IPv6 parser is asked.
        if (input.size() < 2 || input.back() != ']') {
            return std::nullopt;
        }
        const auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) {
            return std::nullopt;
        }
        // Appended piece by piece: GCC 12 at -O3 warns wrongly (-Wrestrict) on "[" + s + "]".
        std::string host = "[";
        host += serialize_ipv6(*address);
        host += ']';
        return host;
    }
    if (is_opaque) {
        return parse_opaque_host(input);
    }
    // UTF-8 decode without BOM: invalid bytes become U+FFFD, which is then
    // rejected as disallowed by domain to ASCII.
    // The parser's input is valid UTF-8 already, so only percent-decoded
    // bytes need the decoder.
    std::string decoded;
    std::string_view domain = input;
    // Without '%' the input is used as it is, with no copy.
    if (input.find('%') != std::string_view::npos) {
        decoded = percent_decode(input);
        if (!is_valid_utf8(decoded)) {
            decoded = to_valid_utf8(decoded);
        }
        domain = decoded;
    }
    auto ascii_domain = domain_to_ascii(domain);
    if (!ascii_domain) {
        return std::nullopt;
    }
    // A domain ending in a number is never kept as a name: "example.1" fails as an IPv4 address
    // and so fails as a host.
    if (ends_in_a_number(*ascii_domain)) {
        const auto ipv4 = parse_ipv4(*ascii_domain);
        if (!ipv4) {
            return std::nullopt;
        }
        return serialize_ipv4(*ipv4);
    }
    return ascii_domain;
}

} // namespace detail

// https://url.spec.whatwg.org/#concept-domain-to-ascii
std::optional<std::string> domain_to_ascii(std::string_view domain) {
    // The standard's fast path: an ASCII domain with no label starting with
    // "xn--" only needs lower-casing.
    bool fast = true;
    // Stops at the first byte that needs full UTS #46 processing: a non-ASCII byte, or a label
    // starting with "xn--" in any case, such as "XN--".
    for (std::size_t i = 0; i < domain.size(); ++i) {
        const auto c = static_cast<unsigned char>(domain[i]);
        if (c >= 0x80) {
            fast = false;
            break;
        }
        if ((i == 0 || domain[i - 1] == '.') &&
            text::ascii_istarts_with(domain.substr(i), "xn--")) {
            fast = false;
            break;
        }
    }
    std::string result;
    if (fast) {
        result = text::ascii_lower(domain);
    } else {
        auto converted = detail::uts46_to_ascii(domain);
        if (!converted) {
            return std::nullopt;
        }
        result = std::move(*converted);
    }
    // An empty domain, such as the empty input on the fast path, is no host.
    if (result.empty()) {
        return std::nullopt;
    }
    // Checked on both paths, so the fast path still refuses ASCII such as a space, '%' or a
    // control byte.
    for (const char c : result) {
        if (detail::is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    return result;
}

} // namespace lv::url

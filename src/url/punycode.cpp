/*
 * Converts one label between Unicode code points and Punycode with the bootstring parameters
 * below. Encoding copies the basic code points first, then emits each larger code point in
 * increasing order as a variable-length number. Decoding reverses this by inserting each decoded
 * code point at the position that number gives. Both adapt the bias after each code point, and
 * where a checked step would overflow 32 bits they return nullopt instead of wrapping.
 */
#include "url/punycode.hpp"

#include "text/ascii.hpp"

#include <cstdint>
#include <limits>

namespace lv::url::detail {
namespace {

// Parameter values for Punycode, RFC 3492 section 5.
constexpr std::uint32_t base = 36;
constexpr std::uint32_t tmin = 1;
constexpr std::uint32_t tmax = 26;
constexpr std::uint32_t skew = 38;
constexpr std::uint32_t damp = 700;
constexpr std::uint32_t initial_bias = 72;
constexpr std::uint32_t initial_n = 0x80;
constexpr char delimiter = '-';
constexpr std::uint32_t max_int = std::numeric_limits<std::uint32_t>::max();

// RFC 3492 section 6.1.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t num_points, bool first_time) {
    // Example with delta 1000, not the first time, one point: 500, then 500 + 500 = 1000; the loop
    // gives k = 36 and delta 28, and the result is 36 + (36 * 28) / 66 = 51.
    delta = first_time ? delta / damp : delta / 2;
    // num_points is never zero here, because both callers pass a count plus one.
    delta += delta / num_points;
    std::uint32_t k = 0;
    // The bound is (35 * 26) / 2 = 455; each pass divides by 35 and adds one base to k.
    while (delta > ((base - tmin) * tmax) / 2) {
        delta /= base - tmin;
        k += base;
    }
    return k + (((base - tmin + 1) * delta) / (delta + skew));
}

// Clamps k - bias to the range 1 to 26; with bias 72, k = 36 gives 1, k = 90 gives 18 and k = 108
// gives 26.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
    if (k <= bias) {
        return tmin;
    }
    if (k >= bias + tmax) {
        return tmax;
    }
    return k - bias;
}

char encode_digit(std::uint32_t d) {
    // Values 0 to 25 map to 'a' to 'z', and 26 to 35 map to '0' to '9'.
    return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
}

// Digits are case-insensitive; anything else is not a digit.
std::uint32_t decode_digit(char c) {
    if (text::is_ascii_digit(c)) {
        return static_cast<std::uint32_t>(c - '0') + 26;
    }
    if (text::is_ascii_alpha(c)) {
        return static_cast<std::uint32_t>(text::ascii_lower(c) - 'a');
    }
    // base itself means "not a digit", and the decoder refuses any value of base or more.
    return base;
}

bool is_scalar_value(std::uint32_t cp) {
    // Excludes the surrogate range and anything past U+10FFFF.
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

} // namespace

// RFC 3492 section 6.3.
std::optional<std::string> punycode_encode(std::u32string_view label) {
    std::string out;
    for (const char32_t c : label) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        }
    }
    const auto basic_count = static_cast<std::uint32_t>(out.size());
    // A label without basic code points gets no delimiter, so the output starts directly with
    // digits.
    if (basic_count > 0) {
        out.push_back(delimiter);
    }
    std::uint32_t n = initial_n;
    std::uint32_t delta = 0;
    std::uint32_t bias = initial_bias;
    std::uint32_t handled = basic_count;
    const auto length = static_cast<std::uint32_t>(label.size());
    while (handled < length) {
        // Finds the smallest code point not yet handled, that is, the smallest one at or above n.
        std::uint32_t m = max_int;
        for (const char32_t c : label) {
            if (c >= n && c < m) {
                m = c;
            }
        }
        // Refuses when (m - n) * (handled + 1) would not fit beside the current delta.
        if (m - n > (max_int - delta) / (handled + 1)) {
            return std::nullopt;
        }
        delta += (m - n) * (handled + 1);
        n = m;
        for (const char32_t c : label) {
            // Each smaller code point, basic ones included, moves the insertion state on by one.
            if (c < n) {
                if (delta == max_int) {
                    return std::nullopt;
                }
                ++delta;
            }
            if (c == n) {
                std::uint32_t q = delta;
                // Emits delta as digits in a variable base, where each threshold t marks the digit
                // that ends the number.
                for (std::uint32_t k = base;; k += base) {
                    const std::uint32_t t = threshold(k, bias);
                    if (q < t) {
                        break;
                    }
                    out.push_back(encode_digit(t + (q - t) % (base - t)));
                    q = (q - t) / (base - t);
                }
                out.push_back(encode_digit(q));
                // Passes true only for the first non-basic code point.
                bias = adapt(delta, handled + 1, handled == basic_count);
                delta = 0;
                ++handled;
            }
        }
        ++delta;
        ++n;
    }
    return out;
}

// RFC 3492 section 6.2.
std::optional<std::u32string> punycode_decode(std::string_view encoded) {
    std::u32string out;
    const std::size_t last_delimiter = encoded.rfind(delimiter);
    std::size_t in = 0;
    // Only a delimiter after at least one character splits off a basic part. A leading '-' leaves
    // `in` at 0, so decode_digit refuses it.
    if (last_delimiter != std::string_view::npos && last_delimiter > 0) {
        for (std::size_t j = 0; j < last_delimiter; ++j) {
            const auto c = static_cast<unsigned char>(encoded[j]);
            if (c >= 0x80) {
                return std::nullopt;
            }
            out.push_back(c);
        }
        in = last_delimiter + 1;
    }
    std::uint32_t n = initial_n;
    std::uint32_t i = 0;
    std::uint32_t bias = initial_bias;
    while (in < encoded.size()) {
        const std::uint32_t old_i = i;
        std::uint32_t w = 1;
        for (std::uint32_t k = base;; k += base) {
            if (in >= encoded.size()) {
                return std::nullopt;
            }
            const std::uint32_t digit = decode_digit(encoded[in++]);
            if (digit >= base) {
                return std::nullopt;
            }
            // Refuses when digit * w would push i past the 32-bit range.
            if (digit > (max_int - i) / w) {
                return std::nullopt;
            }
            i += digit * w;
            const std::uint32_t t = threshold(k, bias);
            if (digit < t) {
                break;
            }
            if (w > max_int / (base - t)) {
                return std::nullopt;
            }
            w *= base - t;
        }
        // count is the output length once this code point is in, and it is the number of places it
        // can go.
        const auto count = static_cast<std::uint32_t>(out.size() + 1);
        bias = adapt(i - old_i, count, old_i == 0);
        if (i / count > max_int - n) {
            return std::nullopt;
        }
        // Example: with "ab" decoded (count 3) and i = 7, n grows by 2 and the code point goes at
        // index 1.
        n += i / count;
        i %= count;
        if (!is_scalar_value(n)) {
            return std::nullopt;
        }
        out.insert(out.begin() + i, static_cast<char32_t>(n));
        // Moves past the inserted code point, since the next delta counts on from there.
        ++i;
    }
    return out;
}

} // namespace lv::url::detail

/*
 * Parses the text between an IPv6 host's brackets into eight 16-bit pieces, and serialises such
 * pieces back to lower-case hex with one zero run compressed. parse_ipv6 walks the input with a
 * pointer and fills pieces left to right, remembering where "::" stood. When the walk ends it
 * moves the pieces written after that point to the end of the array. serialize_ipv6 first picks
 * the zero run to compress, then prints every other piece without leading zeros.
 */
#include "url/host.hpp"

#include "text/ascii.hpp"

namespace lv::url::detail {
using text::hex_digit_value;
using text::is_ascii_digit;

// https://url.spec.whatwg.org/#concept-ipv6-parser
std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
    Ipv6Address address{};
    std::size_t piece_index = 0;
    std::optional<std::size_t> compress;
    std::size_t pointer = 0;
    // Past the end `at` returns -1, which matches no character and no hex digit, so every test
    // below sees the end of input as its own value.
    const auto at = [&](std::size_t i) -> int {
        return i < input.size() ? static_cast<unsigned char>(input[i]) : -1;
    };

    // A leading colon is only allowed as "::". Raising piece_index before recording compress
    // reserves one zero piece for the compression, so "::" always stands for at least one zero.
    if (at(pointer) == ':') {
        if (at(pointer + 1) != ':') {
            return std::nullopt;
        }
        pointer += 2;
        ++piece_index;
        compress = piece_index;
    }
    while (at(pointer) != -1) {
        if (piece_index == 8) {
            return std::nullopt;
        }
        if (at(pointer) == ':') {
            if (compress) {
                return std::nullopt;
            }
            ++pointer;
            ++piece_index;
            compress = piece_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // At most four hex digits make one piece. In "12345" the fifth digit is neither '.', ':'
        // nor the end, so the check below rejects it.
        while (length < 4 && hex_digit_value(at(pointer)) >= 0) {
            value = value * 0x10 + static_cast<unsigned>(hex_digit_value(at(pointer)));
            ++pointer;
            ++length;
        }
        // Rewinding by `length` makes the digits already read as hex be read again as decimal. The
        // four numbers fill two pieces, so they cannot start after piece 6.
        if (at(pointer) == '.') {
            // An IPv4 address in the last two pieces.
            if (length == 0) {
                return std::nullopt;
            }
            pointer -= length;
            if (piece_index > 6) {
                return std::nullopt;
            }
            int numbers_seen = 0;
            while (at(pointer) != -1) {
                int ipv4_piece = -1;
                // Every number after the first must follow a dot, and a fifth number is rejected.
                if (numbers_seen > 0) {
                    if (at(pointer) == '.' && numbers_seen < 4) {
                        ++pointer;
                    } else {
                        return std::nullopt;
                    }
                }
                if (!is_ascii_digit(at(pointer))) {
                    return std::nullopt;
                }
                while (is_ascii_digit(at(pointer))) {
                    const int number = at(pointer) - '0';
                    if (ipv4_piece == -1) {
                        ipv4_piece = number;
                    } else if (ipv4_piece == 0) {
                        // A piece that is already 0 and meets another digit had a leading zero, as
                        // in "01".
                        return std::nullopt; // no leading zeros
                    } else {
                        ipv4_piece = ipv4_piece * 10 + number;
                    }
                    if (ipv4_piece > 255) {
                        return std::nullopt;
                    }
                    ++pointer;
                }
                address[piece_index] =
                    static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) {
                    ++piece_index;
                }
            }
            if (numbers_seen != 4) {
                return std::nullopt;
            }
            // The inner loop ran to the end of input, so the IPv4 part always ends the address.
            break;
        }
        // A colon after a piece must be followed by something, so "1:" fails.
        if (at(pointer) == ':') {
            ++pointer;
            if (at(pointer) == -1) {
                return std::nullopt;
            }
        } else if (at(pointer) != -1) {
            return std::nullopt;
        }
        address[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    // Pieces written after `compress` are swapped, last first, into the end of the array. For
    // "1::2", compress is 2 and piece_index is 3, so one swap moves address[2] to address[7],
    // giving 1:0:0:0:0:0:0:2. Without "::" exactly eight pieces are required.
    if (compress) {
        std::size_t swaps = piece_index - *compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return std::nullopt;
    }
    return address;
}

// https://url.spec.whatwg.org/#concept-ipv6-serializer
std::string serialize_ipv6(const Ipv6Address& address) {
    // The first longest run of two or more zero pieces is compressed.
    std::optional<std::size_t> compress;
    // Starting at 1 keeps a single zero piece from being compressed. The strict ">" keeps the
    // first of two equally long runs: 1:0:0:2:0:0:3:4 compresses at index 1.
    std::size_t best_length = 1;
    for (std::size_t i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < 8 && address[end] == 0) {
            ++end;
        }
        if (end - i > best_length) {
            best_length = end - i;
            compress = i;
        }
        i = end;
    }
    std::string out;
    constexpr char hex[] = "0123456789abcdef";
    // After the compression marker is written, the zero pieces that follow it are skipped. These
    // are exactly the rest of the chosen run, because that run ends at the first non-zero piece.
    bool ignore0 = false;
    for (std::size_t i = 0; i < 8; ++i) {
        if (ignore0 && address[i] == 0) {
            continue;
        }
        ignore0 = false;
        if (compress == i) {
            // At index 0 no earlier piece wrote a colon, so the marker needs both colons. An
            // all-zero address therefore gives "::", and [1,0,0,0,0,0,0,0] gives "1::".
            out += i == 0 ? "::" : ":";
            ignore0 = true;
            continue;
        }
        const std::uint16_t piece = address[i];
        bool started = false;
        // Nibbles go from high to low. Leading zero nibbles are dropped, but the last is always
        // kept, so 0 prints "0" and 0x00ab prints "ab".
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned nibble = (piece >> shift) & 0xF;
            if (nibble != 0 || started || shift == 0) {
                out.push_back(hex[nibble]);
                started = true;
            }
        }
        if (i != 7) {
            out.push_back(':');
        }
    }
    return out;
}

} // namespace lv::url::detail

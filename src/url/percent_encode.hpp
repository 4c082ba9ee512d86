// Percent-encoding (https://url.spec.whatwg.org/#percent-encoded-bytes).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lv::url::detail {

// The percent-encode sets the parser uses. Bytes of non-ASCII code points
// are in every set, so encoding works byte by byte on UTF-8.
enum class EncodeSet {
    c0_control,    // https://url.spec.whatwg.org/#c0-control-percent-encode-set
    fragment,      // https://url.spec.whatwg.org/#fragment-percent-encode-set
    query,         // https://url.spec.whatwg.org/#query-percent-encode-set
    special_query, // https://url.spec.whatwg.org/#special-query-percent-encode-set
    path,          // https://url.spec.whatwg.org/#path-percent-encode-set
    userinfo,      // https://url.spec.whatwg.org/#userinfo-percent-encode-set
};

using EncodeTable = std::array<bool, 256>;

// True for each byte in the set.
const EncodeTable& encode_table(EncodeSet set);

inline bool in_encode_set(unsigned char byte, EncodeSet set) {
    return encode_table(set)[byte];
}

// Appends `bytes`, percent-encoding each one that is in `set`.
void append_encoded(std::string& out, std::string_view bytes, EncodeSet set);

inline void append_encoded(std::string& out, unsigned char byte, EncodeSet set) {
    const char c = static_cast<char>(byte);
    append_encoded(out, std::string_view(&c, 1), set);
}

// https://url.spec.whatwg.org/#percent-decode
std::string percent_decode(std::string_view input);

} // namespace lv::url::detail

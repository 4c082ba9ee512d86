// What every fuzz target reports when an invariant breaks: the rule, the input (escaped,
// so that control bytes stay readable) and a detail, then abort() so libFuzzer keeps the
// input as a crash.
#pragma once

#include "text/utf8.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace lv::fuzz {

inline std::string escaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

[[noreturn]] inline void fail(std::string_view rule, std::string_view input,
                              std::string_view detail = {}) {
    std::fprintf(stderr, "invariant broken: %.*s\n  input:  %s\n  detail: %s\n",
                 static_cast<int>(rule.size()), rule.data(), escaped(input).c_str(),
                 escaped(detail).c_str());
    std::abort();
}

inline void require(bool holds, std::string_view rule, std::string_view input,
                    std::string_view detail = {}) {
    if (!holds) {
        fail(rule, input, detail);
    }
}

// Unicode scalar values of valid UTF-8 text.
inline std::size_t scalar_count(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace lv::fuzz

// UTS #46 ToASCII on top of libidn2 and libunistring.
//
// libidn2 has no flag set that gives the URL Standard's options:
// idn2_lookup_u8 with IDN2_NONTRANSITIONAL always applies CheckHyphens, the
// DNS length limits, a per-label Bidi test without rule 4, and IDNA2008's
// DISALLOWED property, which rejects about 19,000 symbols that UTS #46 keeps
// valid (for example U+00A9 and most emoji). So this file runs the UTS #46
// processing steps itself and asks libidn2 only for the part it does
// exactly: the mapping table. With IDN2_TRANSITIONAL libidn2 maps and
// normalises without the IDNA2008 label tests; transitional processing
// differs from nontransitional only for the four deviation characters,
// which never reach libidn2 here. libunistring (which libidn2 is built on)
// supplies NFC and the Bidi_Class, Joining_Type, Canonical_Combining_Class
// and General_Category properties from the same Unicode version.
// The steps here give way to one libidn2 call once it offers UTS #46 with
// CheckHyphens, VerifyDnsLength and the IDNA2008 tests off; the URL
// conformance tests decide.
#include "url/idna.hpp"

#include "text/ascii.hpp"
#include "text/utf8.hpp"
#include "url/punycode.hpp"

#include <idn2.h>
#include <unictype.h>
#include <uninorm.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lv::url::detail {
using text::append_utf8;
using text::decode_utf8;

namespace {

// https://www.unicode.org/reports/tr46/#Deviations: valid under
// nontransitional processing, so they are kept without asking libidn2.
bool is_deviation(char32_t c) {
    return c == 0x00DF || c == 0x03C2 || c == 0x200C || c == 0x200D;
}

bool is_ascii(std::u32string_view s) {
    for (const char32_t c : s) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

bool starts_with_ace_prefix(std::u32string_view label) {
    return label.size() >= 4 && label[0] == 'x' && label[1] == 'n' && label[2] == '-' &&
           label[3] == '-';
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// https://www.unicode.org/reports/tr46/#ProcessingStepMap for one non-ASCII,
// non-deviation code point. Appends the mapping and returns true, or returns
// false when the code point is disallowed. The code point is wrapped in
// "0...0" so that the label tests libidn2 still runs after mapping (leading
// combining mark, hyphen positions) cannot fire on the mapping itself; a
// digit composes with nothing under NFC, so the wrapper never changes it.
bool lookup_mapping(char32_t c, std::u32string& out) {
    std::string probe = "0";
    append_utf8(probe, c);
    probe.push_back('0');
    uint8_t* raw = nullptr;
    const int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(probe.c_str()), &raw,
                                  IDN2_TRANSITIONAL | IDN2_NO_ALABEL_ROUNDTRIP);
    const std::unique_ptr<uint8_t, FreeDeleter> owned(raw);
    if (rc != IDN2_OK || raw == nullptr) {
        return false;
    }
    // The answer is ASCII: labels joined by dots, non-ASCII ones as A-labels.
    const std::string_view answer(reinterpret_cast<const char*>(raw));
    std::u32string mapped;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = answer.find('.', start);
        const std::string_view label = answer.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.size() >= 4 && label.substr(0, 4) == "xn--") {
            const auto decoded = punycode_decode(label.substr(4));
            if (!decoded) {
                return false;
            }
            mapped += *decoded;
        } else {
            for (const char ch : label) {
                mapped.push_back(static_cast<unsigned char>(ch));
            }
        }
        if (dot == std::string_view::npos) {
            break;
        }
        mapped.push_back('.');
        start = dot + 1;
    }
    if (mapped.size() < 2 || mapped.front() != '0' || mapped.back() != '0') {
        return false;
    }
    out.append(mapped, 1, mapped.size() - 2);
    return true;
}

// Hosts repeat their characters, and each libidn2 lookup allocates and
// normalises, so answers are kept per thread. The cap bounds the memory a
// hostile stream of distinct code points can take.
bool append_mapping(char32_t c, std::u32string& out) {
    thread_local std::unordered_map<char32_t, std::optional<std::u32string>> cache;
    constexpr std::size_t cache_cap = 4096;
    const auto hit = cache.find(c);
    if (hit != cache.end()) {
        if (!hit->second) {
            return false;
        }
        out += *hit->second;
        return true;
    }
    std::u32string mapped;
    const bool ok = lookup_mapping(c, mapped);
    if (cache.size() >= cache_cap) {
        cache.clear();
    }
    cache.emplace(c, ok ? std::optional<std::u32string>(mapped) : std::nullopt);
    if (ok) {
        out += mapped;
    }
    return ok;
}

// Status valid or deviation (https://www.unicode.org/reports/tr46/#Validity_Criteria
// step 6); with UseSTD3ASCIIRules false every lower-case ASCII code point is
// valid. A code point is valid exactly when it maps to itself.
bool has_valid_status(char32_t c) {
    if (c < 0x80) {
        return !text::is_ascii_upper(static_cast<int>(c));
    }
    if (is_deviation(c)) {
        return true;
    }
    std::u32string mapped;
    return append_mapping(c, mapped) && mapped.size() == 1 && mapped[0] == c;
}

std::u32string to_nfc(const std::u32string& s) {
    // Below U+0300 nothing decomposes or composes under NFC.
    bool trivial = true;
    for (const char32_t c : s) {
        if (c >= 0x300) {
            trivial = false;
            break;
        }
    }
    if (trivial) {
        return s;
    }
    const std::vector<uint32_t> in(s.begin(), s.end());
    std::size_t length = 0;
    const std::unique_ptr<uint32_t, FreeDeleter> normalized(
        u32_normalize(UNINORM_NFC, in.data(), in.size(), nullptr, &length));
    if (!normalized) {
        return s; // out of memory; the label checks that follow still run
    }
    return std::u32string(normalized.get(), normalized.get() + length);
}

// ContextJ rules of RFC 5892 appendix A.1 and A.2
// (https://www.rfc-editor.org/rfc/rfc5892#appendix-A.1).
bool passes_contextj(std::u32string_view label) {
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char32_t c = label[i];
        if (c != 0x200C && c != 0x200D) {
            continue;
        }
        if (i > 0 && uc_combining_class(label[i - 1]) == UC_CCC_VR) {
            continue;
        }
        if (c == 0x200D) {
            return false;
        }
        // ZERO WIDTH NON-JOINER: (L|D) T* ZWNJ T* (R|D).
        bool joins_before = false;
        for (std::size_t j = i; j-- > 0;) {
            const int type = uc_joining_type(label[j]);
            if (type == UC_JOINING_TYPE_T) {
                continue;
            }
            joins_before = type == UC_JOINING_TYPE_L || type == UC_JOINING_TYPE_D;
            break;
        }
        bool joins_after = false;
        for (std::size_t j = i + 1; j < label.size(); ++j) {
            const int type = uc_joining_type(label[j]);
            if (type == UC_JOINING_TYPE_T) {
                continue;
            }
            joins_after = type == UC_JOINING_TYPE_R || type == UC_JOINING_TYPE_D;
            break;
        }
        if (!joins_before || !joins_after) {
            return false;
        }
    }
    return true;
}

// The Bidi Rule of RFC 5893 section 2
// (https://www.rfc-editor.org/rfc/rfc5893#section-2), applied to each label
// that holds a right-to-left code point (R, AL or AN). Labels without one
// are left alone, so "1.<Arabic>" stays valid as the URL conformance data
// expects.
bool passes_bidi(std::u32string_view label) {
    bool has_rtl = false;
    for (const char32_t c : label) {
        const int bc = uc_bidi_class(c);
        if (bc == UC_BIDI_R || bc == UC_BIDI_AL || bc == UC_BIDI_AN) {
            has_rtl = true;
            break;
        }
    }
    if (!has_rtl) {
        return true;
    }
    const int first = uc_bidi_class(label.front());
    const bool rtl = first == UC_BIDI_R || first == UC_BIDI_AL;
    if (!rtl && first != UC_BIDI_L) {
        return false; // rule 1
    }
    bool has_en = false;
    bool has_an = false;
    for (const char32_t c : label) {
        const int bc = uc_bidi_class(c);
        has_en = has_en || bc == UC_BIDI_EN;
        has_an = has_an || bc == UC_BIDI_AN;
        const bool common = bc == UC_BIDI_EN || bc == UC_BIDI_ES || bc == UC_BIDI_CS ||
                            bc == UC_BIDI_ET || bc == UC_BIDI_ON || bc == UC_BIDI_BN ||
                            bc == UC_BIDI_NSM;
        const bool allowed =
            rtl ? (common || bc == UC_BIDI_R || bc == UC_BIDI_AL || bc == UC_BIDI_AN) // rule 2
                : (common || bc == UC_BIDI_L);                                        // rule 5
        if (!allowed) {
            return false;
        }
    }
    std::size_t end = label.size();
    while (end > 0 && uc_bidi_class(label[end - 1]) == UC_BIDI_NSM) {
        --end;
    }
    if (end == 0) {
        return false;
    }
    const int last = uc_bidi_class(label[end - 1]);
    if (rtl) {
        if (last != UC_BIDI_R && last != UC_BIDI_AL && last != UC_BIDI_EN && last != UC_BIDI_AN) {
            return false; // rule 3
        }
        return !(has_en && has_an); // rule 4
    }
    return last == UC_BIDI_L || last == UC_BIDI_EN; // rule 6
}

// https://www.unicode.org/reports/tr46/#Validity_Criteria for
// nontransitional processing with CheckHyphens false. Labels that came out
// of the mapping step are NFC and valid by construction; labels decoded from
// Punycode are not and get the full test.
bool is_valid_label(std::u32string_view label, bool decoded) {
    if (decoded) {
        const std::u32string copy(label);
        if (to_nfc(copy) != copy) {
            return false;
        }
        if (starts_with_ace_prefix(label)) {
            return false;
        }
        for (const char32_t c : label) {
            if (c == '.' || !has_valid_status(c)) {
                return false;
            }
        }
    }
    if (!label.empty() && uc_is_general_category(label.front(), UC_CATEGORY_M)) {
        return false;
    }
    return passes_contextj(label) && passes_bidi(label);
}

} // namespace

std::optional<std::string> uts46_to_ascii(std::string_view domain) {
    // https://www.unicode.org/reports/tr46/#ProcessingStepMap
    std::u32string mapped;
    mapped.reserve(domain.size());
    for (const char32_t c : decode_utf8(domain)) {
        if (c < 0x80) {
            mapped.push_back(static_cast<unsigned char>(text::ascii_lower(static_cast<char>(c))));
        } else if (is_deviation(c)) {
            mapped.push_back(c);
        } else if (!append_mapping(c, mapped)) {
            return std::nullopt;
        }
    }
    // https://www.unicode.org/reports/tr46/#ProcessingStepNormalize
    mapped = to_nfc(mapped);

    // https://www.unicode.org/reports/tr46/#ProcessingStepBreak and
    // https://www.unicode.org/reports/tr46/#ToASCII
    std::string out;
    out.reserve(mapped.size());
    std::size_t start = 0;
    while (true) {
        std::size_t dot = mapped.find(U'.', start);
        if (dot == std::u32string::npos) {
            dot = mapped.size();
        }
        const std::u32string_view label(mapped.data() + start, dot - start);
        std::u32string decoded;
        std::u32string_view unicode_label = label;
        if (starts_with_ace_prefix(label)) {
            // https://www.unicode.org/reports/tr46/#ProcessingStepPunycode
            std::string ascii;
            for (const char32_t c : label.substr(4)) {
                if (c >= 0x80) {
                    return std::nullopt;
                }
                ascii.push_back(static_cast<char>(c));
            }
            auto result = punycode_decode(ascii);
            // An A-label must stand for a non-ASCII label; "xn--" alone or one
            // that decodes to ASCII would not survive a round trip.
            if (!result || result->empty() || is_ascii(*result)) {
                return std::nullopt;
            }
            decoded = std::move(*result);
            unicode_label = decoded;
            if (!is_valid_label(unicode_label, true)) {
                return std::nullopt;
            }
        } else if (!is_valid_label(label, false)) {
            return std::nullopt;
        }
        if (is_ascii(unicode_label)) {
            for (const char32_t c : unicode_label) {
                out.push_back(static_cast<char>(c));
            }
        } else {
            const auto encoded = punycode_encode(unicode_label);
            if (!encoded) {
                return std::nullopt;
            }
            out += "xn--";
            out += *encoded;
        }
        if (dot == mapped.size()) {
            break;
        }
        out.push_back('.');
        start = dot + 1;
    }
    return out;
}

} // namespace lv::url::detail

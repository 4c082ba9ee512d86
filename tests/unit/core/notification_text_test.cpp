/*
 * Tests the text rules for notifications: the Unicode character classes, clean_notification_text,
 * text::to_valid_utf8 and the markup escaping of the body. Expected strings are built with the
 * local u8 and repeat helpers rather than the code under test. As the cases show, cleaning first
 * repairs invalid bytes, then turns controls into spaces, trims White_Space from both ends, and
 * only then cuts to a number of code points.
 */
#include "core/notification_text.hpp"
#include "text/unicode.hpp"
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace lv {
namespace {

// UTF-8 of one code point, written out independently of the code under test.
std::string u8(char32_t c) {
    // Each branch writes one sequence length, for code points of up to 7, 11, 16 and 21 bits; for
    // example 0xE7 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x27 = 0xA7. No range or surrogate check is
    // made, and every call here passes a valid code point.
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string repeat(const std::string& text, int times) {
    // A count of zero or less gives the empty string.
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// in_class is the predicate under test; members must list every member in the scanned range, since
// any point not listed is expected to be outside.
struct CharacterClassCase {
    const char* what;
    bool (*in_class)(char32_t);
    std::vector<char32_t> members; // every member below U+3100
    std::vector<char32_t> outside; // higher up, or easily taken for members
};

TEST(NotificationText, CharacterClassesAreExactlyTheUnicodeOnes) {
    // Category Cc is U+0000 to U+001F and U+007F to U+009F, which is 32 + 33 = 65 points.
    std::vector<char32_t> cc;
    for (char32_t c = 0; c <= 0x9F; ++c) {
        if (c <= 0x1F || c >= 0x7F) {
            cc.push_back(c);
        }
    }
    const std::vector<CharacterClassCase> cases{
        {"control characters: general category Cc",
         text::is_control_character,
         cc,
         {U'\U0001F600', U'\U0010FFFF', U'\uFFFD', U'\u200B', U'\u00AD'}},
        // PropList.txt; the outside ones look like spaces but are not White_Space.
        {"White_Space",
         text::is_white_space,
         {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
          0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
          0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000},
         {U'\u200B', U'\u180E', U'\uFEFF', U'\u2060', U'\U000E0020'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every point below U+3100 is checked both ways, so a missing or an extra member fails;
        // the outside list covers points above that range and look-alikes.
        for (char32_t point = 0; point < 0x3100; ++point) {
            const bool member =
                std::find(c.members.begin(), c.members.end(), point) != c.members.end();
            // Printed in hex to name the failing point.
            EXPECT_EQ(c.in_class(point), member) << std::hex << static_cast<unsigned>(point);
        }
        for (const char32_t point : c.outside) {
            EXPECT_FALSE(c.in_class(point)) << std::hex << static_cast<unsigned>(point);
        }
    }
}

// limit counts code points, not bytes or visible characters.
struct CleanCase {
    const char* what;
    std::string input;
    std::size_t limit;
    std::string expected;
};

TEST(NotificationText, CleaningReplacesControlsTrimsAndLimits) {
    const std::string face = u8(0x1F600);
    const std::string fffd = u8(0xFFFD);
    // Some rows show the order of steps. "ab   cd" with limit 3 keeps "ab " because trimming finds
    // no blank at either end and the cut comes after it. "   aaaaa" with limit 5 keeps all five
    // a's because leading blanks go before counting. A combining mark is its own code point, so
    // limit 3 on e, U+0301, e, U+0301 drops the last mark.
    const std::vector<CleanCase> cases{
        {"plain text stays", "Merhaba dünya", 120, "Merhaba dünya"},
        {"empty stays empty", "", 120, ""},
        {"only spaces becomes empty", "     ", 120, ""},
        {"only controls becomes empty", std::string("\0\x01\x1f\x7f", 4) + u8(0x80) + u8(0x9F), 120,
         ""},
        {"tab, line feed, carriage return inside become spaces", "a\tb\nc\rd", 120, "a b c d"},
        {"each control becomes its own space", "a\r\n\tb", 120, "a   b"},
        {"NUL inside becomes a space", std::string("a\0b", 3), 120, "a b"},
        {"DEL and C1 controls inside become spaces", "a\u007Fb\u0085c\u009Fd", 120, "a b c d"},
        {"non-breaking space inside stays", "a" + u8(0xA0) + "b", 120, "a" + u8(0xA0) + "b"},
        {"ideographic space inside stays", "a" + u8(0x3000) + "b", 120, "a" + u8(0x3000) + "b"},
        {"all White_Space trimmed from the start",
         u8(0x09) + u8(0x0B) + u8(0x0C) + u8(0x20) + u8(0x85) + u8(0xA0) + u8(0x1680) + u8(0x2000) +
             u8(0x200A) + u8(0x2028) + u8(0x2029) + u8(0x202F) + u8(0x205F) + u8(0x3000) + "x",
         120, "x"},
        {"all White_Space trimmed from the end",
         "x" + u8(0x2005) + u8(0x3000) + u8(0x205F) + u8(0x2029) + u8(0x1680) + u8(0xA0) + "\n",
         120, "x"},
        {"zero-width space is not trimmed", u8(0x200B) + "x" + u8(0xFEFF), 120,
         u8(0x200B) + "x" + u8(0xFEFF)},
        {"limit counts characters, not bytes", repeat("ç", 130), 120, repeat("ç", 120)},
        {"an astral character counts once", repeat(face, 121), 120, repeat(face, 120)},
        {"exactly the limit stays whole", repeat("a", 120), 120, repeat("a", 120)},
        {"body limit", repeat("b", 301), 300, repeat("b", 300)},
        {"leading blanks do not count against the limit", "   " + repeat("a", 5), 5,
         repeat("a", 5)},
        {"trimmed before limiting, not after", "ab   cd", 3, "ab "},
        {"combining marks count on their own", "e" + u8(0x301) + "e" + u8(0x301), 3,
         "e" + u8(0x301) + "e"},
        {"zero limit", "abc", 0, ""},
        // Broken bytes become U+FFFD first, as in text::to_valid_utf8.
        {"U+FFFD counts once against the limit", "\xff\xff\xff", 2, fffd + fffd},
        {"invalid bytes are not trimmed as blanks", " \xff ", 120, fffd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row runs cleaning once on its input and limit.
        EXPECT_EQ(clean_notification_text(c.input, c.limit), c.expected);
    }
}

struct Utf8Case {
    const char* what;
    std::string input;
    std::string expected;
};

TEST(NotificationText, ValidUtf8IsKeptAndInvalidBytesReplaced) {
    const std::string fffd = u8(0xFFFD);
    // Invalid input follows the maximal-subpart practice. A well-begun but cut sequence such as F0
    // 9F 98 gives one U+FFFD. A byte that cannot continue at its place, as in overlongs,
    // surrogates and points past U+10FFFF, gives one U+FFFD per byte, so ED A0 80 gives three.
    const std::vector<Utf8Case> cases{
        {"ASCII", "abc", "abc"},
        {"every length of sequence", "a" + u8(0xE7) + u8(0x20AC) + u8(0x1F600),
         "a" + u8(0xE7) + u8(0x20AC) + u8(0x1F600)},
        {"highest code point", u8(0x10FFFF), u8(0x10FFFF)},
        {"controls are kept here", "a\nb", "a\nb"},
        {"invalid lead bytes", "\xF5\xFF", fffd + fffd},
        {"maximal subpart counts once", "\xF0\x9F\x98z", fffd + "z"},
        {"3-byte overlong", "\xE0\x80\xAF", fffd + fffd + fffd},
        {"lead byte at the end", "a\xC3", "a" + fffd},
        {"lone continuation byte", "a\x80z", "a" + fffd + "z"},
        {"truncated sequence at the end", "ab\xE2\x82", "ab" + fffd},
        {"overlong encoding, one U+FFFD per byte", "\xC0\xAF", fffd + fffd},
        {"encoded surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"a broken sequence does not swallow the next character", "\xE2\x82x", fffd + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text::to_valid_utf8(c.input), c.expected);
    }
}

// A server that reads markup gets exactly the three markup characters escaped, so that it
// shows the text sent; any other server gets the text as it is.
TEST(NotificationBody, TheServerShowsTheTextSent) {
    struct Case {
        std::string_view sent;
        std::string_view escaped; // what a server that reads markup is sent
    };
    // Only <, > and & are escaped, and & is escaped in the text as sent, so a written &amp;
    // becomes &amp;amp; and the server shows it literally. body_for_server escapes only when its
    // flag is true and otherwise returns the text unchanged.
    const Case cases[] = {
        {"", ""},
        {"<b>Fiş</b> & <a href=\"https://x.example\">y</a>",
         "&lt;b&gt;Fiş&lt;/b&gt; &amp; &lt;a href=\"https://x.example\"&gt;y&lt;/a&gt;"},
        {"<b>x</b> & y", "&lt;b&gt;x&lt;/b&gt; &amp; y"},
        // An entity the sender wrote is text too: it must not turn into its character.
        {"&amp; &lt; &#60;", "&amp;amp; &amp;lt; &amp;#60;"},
        {"&amp;", "&amp;amp;"},
        {"1 < 2 > 0", "1 &lt; 2 &gt; 0"},
        {"<<&&>>", "&lt;&lt;&amp;&amp;&gt;&gt;"},
        // Quotes, apostrophes and other characters stay as they are.
        {"Lumiveta'yı \"aç\" 😀", "Lumiveta'yı \"aç\" 😀"},
        {"a'b\"c", "a'b\"c"},
        {"şğü 😀 <>&", "şğü 😀 &lt;&gt;&amp;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        EXPECT_EQ(escape_body_markup(c.sent), c.escaped);
        EXPECT_EQ(body_for_server(c.sent, true), c.escaped);
        EXPECT_EQ(body_for_server(c.sent, false), c.sent);
    }
}

} // namespace
} // namespace lv

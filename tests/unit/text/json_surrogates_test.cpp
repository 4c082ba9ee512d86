#include "text/json_surrogates.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace lv::text {
namespace {

using Json = nlohmann::json;

// what names the case in failure messages, in is the raw JSON text, and out is the exact rewrite
// expected.
struct Case {
    const char* what;
    std::string_view in;
    std::string_view out;
};

TEST(JsonSurrogates, OnlyLoneSurrogateEscapesInsideStringsChange) {
    const std::vector<Case> cases{
        {"a high half at the end", R"({"a":"x\ud83d"})", R"({"a":"x\ufffd"})"},
        {"capital digits", R"({"a":"x\uD83D"})", R"({"a":"x\ufffd"})"},
        {"a low half alone", R"({"a":"\udc00x"})", R"({"a":"\ufffdx"})"},
        {"a whole pair stays", R"({"a":"\ud83d\ude00"})", R"({"a":"\ud83d\ude00"})"},
        {"a whole pair in capitals stays", R"({"a":"\uD83D\uDE00"})", R"({"a":"\uD83D\uDE00"})"},
        {"two highs, then a low: the first is lone", R"(["\ud83d\ud83d\ude00"])",
         R"(["\ufffd\ud83d\ude00"])"},
        {"a low before a high: both lone", R"(["\ude00\ud83d"])", R"(["\ufffd\ufffd"])"},
        {"lone halves around a pair of other halves", R"("\ud800\ud801\udffe\udfff")",
         R"("\ufffd\ud801\udffe\ufffd")"},
        {"an escaped backslash, an escape and a pair", R"("\\ud800 \u0041 \ud83d\udca9")",
         R"("\\ud800 \u0041 \ud83d\udca9")"},
        {"a high before another escape", R"(["\ud83d\u0041"])", R"(["\ufffd\u0041"])"},
        {"a high before an escaped quote", R"(["\ud83d\""])", R"(["\ufffd\""])"},
        {"a high before the raw character", "[\"\\ud83d\xF0\x9F\x98\x80\"]",
         "[\"\\ufffd\xF0\x9F\x98\x80\"]"},
        {"the first and last surrogates", R"(["\ud800","\udbff","\udc00","\udfff"])",
         R"(["\ufffd","\ufffd","\ufffd","\ufffd"])"},
        {"the neighbours are no surrogates", R"(["\ud7ff","\ue000","\ufffd","\u0000"])",
         R"(["\ud7ff","\ue000","\ufffd","\u0000"])"},
        {"in a member name", R"({"\ud83d":1})", R"({"\ufffd":1})"},
        {"after an escaped backslash it is text, not an escape", R"(["\\ud83d"])",
         R"(["\\ud83d"])"},
        {"an escaped backslash, then an escape", R"(["\\\ud83d"])", R"(["\\\ufffd"])"},
        {"after an escaped quote still inside the string", R"(["\"\ud83d"])", R"(["\"\ufffd"])"},
        {"outside a string nothing changes", R"([1,\ud83d])", R"([1,\ud83d])"},
        {"a broken escape is left for the reader", R"(["\ud83"])", R"(["\ud83"])"},
        {"not hexadecimal", R"(["\ud8g0"])", R"(["\ud8g0"])"},
        {"cut off in the escape", R"(["\ud8)", R"(["\ud8)"},
        {"a lone backslash at the end", "[\"\\", "[\"\\"},
        {"the string never ends", R"(["\ud83d)", R"(["\ufffd)"},
        {"no strings", "[1,2,{}]", "[1,2,{}]"},
        {"empty", "", ""},
    };
    // Rewriting happens only between quotes. A backslash takes the byte after it, so "\\" followed
    // by "u" is plain text, and an escaped quote does not end the string. A lone half in a string
    // that never closes is still replaced. Broken or non-hex escapes are left as they are, for the
    // parser to refuse.
    for (const Case& c : cases) {
        EXPECT_EQ(replace_lone_surrogate_escapes(c.in), c.out) << c.what;
    }
}

// What the reader then makes of it: lone halves read as U+FFFD, every other refusal stays.
TEST(JsonSurrogates, TheReaderAcceptsWhatWasOnlyALoneHalfAndNothingElse) {
    // value holds UTF-8 bytes and is compared only when the case is accepted.
    struct ReadCase {
        const char* what;
        std::string_view in;
        bool accepted;
        std::string value; // of member "a", when accepted
    };
    // Accepted values show each lone half read as the replacement character, with the text around
    // it kept. Raw surrogate bytes are not escapes, so they stay refused, as do all the other
    // syntax errors.
    const std::vector<ReadCase> cases{
        {"a cut emoji", R"({"a":"g\u00f6r\ud83d"})", true, "g\xC3\xB6r\xEF\xBF\xBD"},
        {"a whole emoji", R"({"a":"\ud83d\ude00"})", true, "\xF0\x9F\x98\x80"},
        {"a low half alone", R"({"a":"\ude00"})", true, "\xEF\xBF\xBD"},
        {"unterminated string", R"({"a":"\ud83d)", false, ""},
        {"broken escape", R"({"a":"\ud83"})", false, ""},
        {"unknown escape", R"({"a":"\x41"})", false, ""},
        {"raw control character", "{\"a\":\"\x01\"}", false, ""},
        {"invalid UTF-8", "{\"a\":\"\xff\"}", false, ""},
        {"encoded surrogate bytes", "{\"a\":\"\xED\xA0\xBD\"}", false, ""},
        {"trailing garbage", R"({"a":"\ud83d"} x)", false, ""},
        {"surrogate escape outside a string", R"({"a":\ud83d})", false, ""},
    };
    for (const ReadCase& c : cases) {
        // With no callback and exceptions turned off, parse returns a discarded value instead of
        // throwing, so each refusal shows up as is_discarded().
        const Json read = Json::parse(replace_lone_surrogate_escapes(c.in), nullptr, false);
        EXPECT_EQ(!read.is_discarded(), c.accepted) << c.what;
        // The member is read only when the text was expected to be accepted and actually was. A
        // wrong refusal is already reported by the line above.
        if (c.accepted && !read.is_discarded()) {
            EXPECT_EQ(read.at("a").get<std::string>(), c.value) << c.what;
        }
    }
}

} // namespace
} // namespace lv::text

// Our own edge cases beyond the conformance data: raw bytes that are not
// UTF-8, very long input, NUL bytes, the IDNA workarounds and Punycode.
#include "url/punycode.hpp"
#include "url/url.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using lv::url::domain_to_ascii;
using lv::url::parse;
using namespace std::string_literals;

std::string href_of(std::string_view input) {
    const auto url = parse(input);
    return url ? url->href() : "<failure>";
}

// The href of a parsed URL parses to itself.
void expect_stable(std::string_view input) {
    const auto first = parse(input);
    ASSERT_TRUE(first.has_value()) << input;
    const auto second = parse(first->href());
    ASSERT_TRUE(second.has_value()) << first->href();
    EXPECT_EQ(second->href(), first->href());
}

constexpr const char* fffd = "%EF%BF%BD";

TEST(UrlInvalidUtf8, EachIllFormedSequenceBecomesOneReplacementCharacter) {
    EXPECT_EQ(href_of("https://example.com/\xFF\xFE"), "https://example.com/"s + fffd + fffd);
    // A truncated three-byte sequence is one maximal subpart.
    EXPECT_EQ(href_of("https://example.com/\xE2\x82x"), "https://example.com/"s + fffd + "x");
    // An encoded surrogate and an overlong form are not UTF-8 at all.
    EXPECT_EQ(href_of("https://example.com/\xED\xA0\x80"),
              "https://example.com/"s + fffd + fffd + fffd);
    EXPECT_EQ(href_of("https://example.com/\xC0\xAF"), "https://example.com/"s + fffd + fffd);
    // Truncated at the very end of the input.
    EXPECT_EQ(href_of("https://example.com/a\xF0\x9F\x98"), "https://example.com/a"s + fffd);
}

TEST(UrlInvalidUtf8, DecodingComesBeforeTabRemoval) {
    // E2 82 AC is the euro sign, but the tab splits it before the parser
    // removes tabs, so the bytes decode to three replacement characters.
    EXPECT_EQ(href_of("https://example.com/\xE2\t\x82\xAC"),
              "https://example.com/"s + fffd + fffd + fffd);
}

TEST(UrlInvalidUtf8, EveryComponentEncodesTheReplacementCharacter) {
    const auto url = parse("foo://\xFFu:\xFEp@h\xFF/p\xFF?q\xFF#f\xFF");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->username, fffd + "u"s);
    EXPECT_EQ(url->password, fffd + "p"s);
    EXPECT_EQ(url->hostname(), "h"s + fffd);
    EXPECT_EQ(url->pathname(), "/p"s + fffd);
    EXPECT_EQ(url->search(), "?q"s + fffd);
    EXPECT_EQ(url->hash(), "#f"s + fffd);
    EXPECT_EQ(href_of("data:\xFF"), "data:"s + fffd);
}

TEST(UrlInvalidUtf8, ReplacementCharacterIsNotAValidDomain) {
    EXPECT_FALSE(parse("https://\xFF.example/").has_value());
    // Percent-decoded bytes of a domain go through the same decoder.
    EXPECT_FALSE(parse("https://%FF.example/").has_value());
    EXPECT_FALSE(parse("https://ex%C3ample/").has_value());
}

TEST(UrlNulBytes, AreStrippedAtTheEndsAndEncodedInside) {
    const std::string input = "\0\0https://example.com/a\0b?c\0d#e\0f\0"s;
    const auto url = parse(input);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), "https://example.com/a%00b?c%00d#e%00f");
}

TEST(UrlNulBytes, AreForbiddenInHosts) {
    EXPECT_FALSE(parse("https://exa\0mple.com/"s).has_value());
    EXPECT_FALSE(parse("foo://exa\0mple/"s).has_value());
    EXPECT_FALSE(parse("https://exa%00mple.com/"s).has_value());
}

TEST(UrlNulBytes, EndTheSchemeSoTheInputIsRelative) {
    EXPECT_FALSE(parse("ht\0tp://example.com/"s).has_value());
    const auto base = parse("https://example.com/dir/page");
    ASSERT_TRUE(base.has_value());
    const auto url = parse("ht\0tp"s, &*base);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), "https://example.com/dir/ht%00tp");
}

TEST(UrlLongInput, MegabytePathKeepsEverySegment) {
    std::string input = "https://example.com";
    for (int i = 0; i < 100000; ++i) {
        input += "/segment" + std::to_string(i % 10);
    }
    const auto url = parse(input);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->path.size(), 100000U);
    EXPECT_EQ(url->pathname(), input.substr(19));
}

TEST(UrlLongInput, ManyDotDotSegmentsStopAtTheRoot) {
    std::string input = "https://example.com/a/b";
    for (int i = 0; i < 100000; ++i) {
        input += "/..";
    }
    EXPECT_EQ(href_of(input + "/c"), "https://example.com/c");
}

TEST(UrlLongInput, NoDnsLengthLimitOnHosts) {
    const std::string label(100000, 'a');
    const auto url = parse("https://" + label + ".example/");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->hostname(), label + ".example");
}

TEST(UrlLongInput, LongInternationalLabelIsEncodedAndStable) {
    std::string label;
    for (int i = 0; i < 2000; ++i) {
        label += "\xC3\xBC"; // ü
    }
    const auto url = parse("https://" + label + "/");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->hostname().substr(0, 8), "xn--tdaa");
    expect_stable("https://" + label + "/");
}

TEST(UrlLongInput, HugeNumbersDoNotOverflow) {
    // Leading zeros make a long port that is still the default one.
    EXPECT_EQ(href_of("http://h:" + std::string(10000, '0') + "80/"), "http://h/");
    EXPECT_FALSE(parse("http://h:" + std::string(30, '9') + "/").has_value());
    // A host ending in a long number is an IPv4 address out of range.
    EXPECT_FALSE(parse("http://" + std::string(1000, '9') + "/").has_value());
    EXPECT_FALSE(parse("http://1.2.3.0x" + std::string(100, 'f') + "/").has_value());
    EXPECT_EQ(href_of("http://0x" + std::string(100, '0') + "1/"), "http://0.0.0.1/");
}

TEST(UrlIdempotence, OddInputsReparseToThemselves) {
    for (const char* input : {
             "web+demo:/.//not-a-host/",
             "sc:/..//p",
             "file:///C|/dir/../../x",
             "http://[::ffff:1.2.3.4]:0/",
             "foo://%41%zz@[::]:/%2e%2E/?#",
             "https://a%2Eb.c/",
             "non-special:/.//",
             "sc: a ?b",
             "https://xn--zca.xn--mhb./",
         }) {
        SCOPED_TRACE(input);
        expect_stable(input);
    }
}

// The cases tests/js/url_differential.mjs lists as Node 20 divergences,
// pinned to what the standard says.
TEST(UrlWhereNodeDiffers, OpaqueBaseTakesOnlyFragments) {
    const auto base = parse("about:blank");
    ASSERT_TRUE(base.has_value());
    EXPECT_FALSE(parse("/#x", &*base).has_value());
    EXPECT_FALSE(parse("a?b#c", &*base).has_value());
    const auto url = parse("#x", &*base);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), "about:blank#x");
}

TEST(UrlWhereNodeDiffers, DotSegmentsAreAlwaysConsumed) {
    EXPECT_EQ(href_of("sc:/.."), "sc:/");
    EXPECT_EQ(href_of("sc://h/a/%2e%2E"), "sc://h/");
    EXPECT_EQ(href_of("http://h/x/.a/.."), "http://h/x/");
    EXPECT_EQ(href_of("file:///c:x/.."), "file:///");
    EXPECT_EQ(href_of("file:///c:/.."), "file:///c:/");
}

TEST(UrlWhereNodeDiffers, BidiRuleCoversLabelsThatStartLeftToRight) {
    EXPECT_FALSE(parse("https://a\xD9\x8A/").has_value());                 // a, ARABIC LETTER YEH
    EXPECT_FALSE(parse("https://\xD9\xA1/").has_value());                  // ARABIC-INDIC DIGIT ONE
    EXPECT_EQ(href_of("https://\xD9\x8A\xD9\xA1/"), "https://xn--mhb0c/"); // YEH, DIGIT ONE
    EXPECT_FALSE(parse("https://xn--ab-/").has_value());
}

TEST(DomainToAscii, LowerCasesAsciiAndRejectsEmptyOrForbidden) {
    EXPECT_EQ(domain_to_ascii("EXAMPLE.Com"), "example.com");
    EXPECT_FALSE(domain_to_ascii("").has_value());
    EXPECT_FALSE(domain_to_ascii("\xC2\xAD").has_value()); // ignored, so empty
    EXPECT_FALSE(domain_to_ascii("a b").has_value());
    EXPECT_FALSE(domain_to_ascii("a%b").has_value());
    // U+FF05 FULLWIDTH PERCENT SIGN maps to a forbidden '%'.
    EXPECT_FALSE(domain_to_ascii("a\xEF\xBC\x85"
                                 "b")
                     .has_value());
}

TEST(DomainToAscii, KeepsSymbolsThatOnlyIdna2008Disallows) {
    // libidn2's own lookup rejects these through IDNA2008's DISALLOWED
    // property; UTS #46 keeps them valid.
    EXPECT_EQ(domain_to_ascii("\xE2\x98\x83"), "xn--n3h"); // snowman
    EXPECT_EQ(domain_to_ascii("a\xC2\xA9"
                              "b"),
              "xn--ab-tda"); // copyright sign
}

TEST(DomainToAscii, DeviationCharactersStayUnderNontransitionalProcessing) {
    EXPECT_EQ(domain_to_ascii("stra\xC3\x9F"
                              "e"),
              "xn--strae-oqa");
    EXPECT_EQ(domain_to_ascii("\xCF\x82"), "xn--3xa"); // final sigma
}

TEST(DomainToAscii, AceLabelsMustDecodeToNonAsciiValidLabels) {
    EXPECT_EQ(domain_to_ascii("XN--ZCA.example"), "xn--zca.example");
    EXPECT_FALSE(domain_to_ascii("xn--").has_value());
    EXPECT_FALSE(domain_to_ascii("xn--ascii-").has_value());
    // Decodes to an upper-case letter, which UTS #46 maps, so it is not valid;
    // its lower-case form is.
    EXPECT_EQ(domain_to_ascii("xn--tda"), "xn--tda");
    EXPECT_FALSE(domain_to_ascii("xn--wca").has_value()); // U+00DC
}

TEST(Punycode, MatchesRfc3492Samples) {
    // RFC 3492 section 7.1 (A), (B) and (L).
    const std::u32string arabic = U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644"
                                  U"\u0645\u0648\u0634\u0639\u0631\u0628\u064A\u061F";
    const std::u32string chinese = U"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587";
    const std::u32string japanese = U"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F";
    EXPECT_EQ(lv::url::detail::punycode_encode(arabic), "egbpdaj6bu4bxfgehfvwxn");
    EXPECT_EQ(lv::url::detail::punycode_encode(chinese), "ihqwcrb4cv8a8dqg056pqjye");
    EXPECT_EQ(lv::url::detail::punycode_encode(japanese), "3B-ww4c5e180e575a65lsy2b");
    EXPECT_EQ(lv::url::detail::punycode_decode("egbpdaj6bu4bxfgehfvwxn"), arabic);
    EXPECT_EQ(lv::url::detail::punycode_decode("IHQWCRB4CV8A8DQG056PQJYE"), chinese);
    EXPECT_EQ(lv::url::detail::punycode_decode("3B-ww4c5e180e575a65lsy2b"), japanese);
}

TEST(Punycode, RejectsBadDigitsOverflowAndNonScalarValues) {
    EXPECT_FALSE(lv::url::detail::punycode_decode("ls8h=").has_value());
    EXPECT_FALSE(lv::url::detail::punycode_decode("a-\xC3\xA9").has_value());
    EXPECT_FALSE(lv::url::detail::punycode_decode("99999999999").has_value());
    // Truncated: the last digit asks for more.
    EXPECT_FALSE(lv::url::detail::punycode_decode("zz").has_value());
}

} // namespace

#include "core/page_event.hpp"

#include "fake_desktop.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace lv {
namespace {

constexpr std::string_view prefix = "window.__lvOlay&&window.__lvOlay('App','appUrlOpen',";

struct Case {
    std::string_view address;
    std::string_view expected_json; // the data object as it must appear in the script
};

TEST(PageEventScript, CallsTheHookWithTheAddressAsCompactJson) {
    const Case cases[] = {
        {"lumiveta://kisayol/masraf", R"({"url":"lumiveta://kisayol/masraf"})"},
        {"lumiveta://giris?h=acme.kelmar.example&kod=0f1e",
         R"({"url":"lumiveta://giris?h=acme.kelmar.example&kod=0f1e"})"},
        {"", R"({"url":""})"},
        // Quotes of both kinds and a backslash cannot end the string or the call.
        {R"(a"b'c\d)", R"({"url":"a\"b'c\\d"})"},
        {"')+alert(1)+('", R"({"url":"')+alert(1)+('"})"},
        // The script is evaluated as a program, never placed in HTML: a closing tag is text.
        {"</script><script>x()</script>", R"({"url":"</script><script>x()</script>"})"},
        {"a\nb\rc\td", R"({"url":"a\nb\rc\td"})"},
        {std::string_view("a\0b", 3), R"({"url":"a\u0000b"})"},
        {"\x1F\x7F", "{\"url\":\"\\u001f\x7F\"}"},
        {"Şirket ğüı 🎉", R"({"url":"Şirket ğüı 🎉"})"},
        // Raw in JSON, but line terminators in older JavaScript: escaped.
        {"a\u2028b\u2029c", R"({"url":"a\u2028b\u2029c"})"},
        // Invalid UTF-8 is replaced, never thrown.
        {"a\xFF"
         "b",
         "{\"url\":\"a\xEF\xBF\xBD"
         "b\"}"},
        {"\xC3", "{\"url\":\"\xEF\xBF\xBD\"}"},
        {"\xED\xA0\x80", "{\"url\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page_event_script(c.address),
                  std::string(prefix) + std::string(c.expected_json) + ")")
            << c.address;
    }
}

TEST(PageEventScript, TheDataObjectReadsBackAsTheAddress) {
    const std::vector<std::string> addresses{
        "lumiveta://kisayol/tara",   R"(x"y\z)", "</script>", "\u2028\u2029", "ç\n\t\"'`${}",
        std::string("\0\x01\x1F", 3)};
    for (const auto& address : addresses) {
        const std::string script = page_event_script(address);
        ASSERT_TRUE(script.starts_with(prefix));
        ASSERT_TRUE(script.ends_with(")"));
        const std::string json = script.substr(prefix.size(), script.size() - prefix.size() - 1);
        const auto data = nlohmann::json::parse(json);
        EXPECT_EQ(data, nlohmann::json({{"url", address}})) << address;
    }
}

TEST(PageEventScript, HoldsNoRawLineTerminator) {
    // LF, CR, U+2028 and U+2029 end a line in JavaScript; none may stand raw in the literal.
    const std::string script = page_event_script("1\n2\r3\u20284\u20295");
    for (const std::string_view terminator : {"\n", "\r", "\u2028", "\u2029"}) {
        EXPECT_EQ(script.find(terminator), std::string::npos);
    }
}

TEST(DeliverToPage, EvaluatesTheEventScriptOnce) {
    testing::FakeDesktop page;
    deliver_to_page(page, "lumiveta://kisayol/mesai");
    EXPECT_EQ(page.scripts, std::vector<std::string>{std::string(prefix) +
                                                     R"({"url":"lumiveta://kisayol/mesai"}))"});
}

} // namespace
} // namespace lv

/*
 * Tests how a link or an event reaches the page's script. page_event_script and
 * guarded_page_event_script build the call to window.__lvOlay, and guarded_hook_script does the
 * same for a named plugin and event. bridged_origin decides which pages have the bridge, while
 * deliver_to_page, page_shown, page_loaded and page_lost hold links until such a page has loaded.
 * In each case here the data goes over as a JSON string literal holding a JSON object, which the
 * page parses itself.
 */
#include "core/page_event.hpp"

#include "fake_desktop.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace lv {
namespace {

// Every unguarded script starts with this text and ends with ")", with the data literal between
// them.
constexpr std::string_view prefix = "window.__lvOlay&&window.__lvOlay('App','appUrlOpen',";

struct Case {
    std::string_view address;
    // Compared as parsed JSON, so only the values matter, not how the characters are escaped.
    std::string_view expected_json; // the data the page parses from the text it is handed
};

TEST(PageEventScript, CallsTheHookWithTheAddressAsJsonText) {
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
        const std::string script = page_event_script(c.address);
        ASSERT_TRUE(script.starts_with(prefix)) << script;
        ASSERT_TRUE(script.ends_with(")")) << script;
        // The argument is a string literal (JSON's strings are JavaScript's) holding the text.
        const auto argument = nlohmann::json::parse(
            std::string_view(script).substr(prefix.size(), script.size() - prefix.size() - 1));
        ASSERT_TRUE(argument.is_string()) << script;
        EXPECT_EQ(nlohmann::json::parse(argument.get<std::string>()),
                  nlohmann::json::parse(c.expected_json))
            << c.address;
    }
}

TEST(PageEventScript, TheDataIsAStringLiteralNeverAnObjectLiteral) {
    // The exact text: the data is a quoted string, so the script evaluates no object literal and
    // the page receives text.
    EXPECT_EQ(page_event_script("lumiveta://kisayol/mesai"),
              std::string(prefix) + R"("{\"url\":\"lumiveta://kisayol/mesai\"}"))");
}

TEST(PageEventScript, TheDataObjectReadsBackAsTheAddress) {
    // Includes a backtick and ${, which matter only inside a template literal; the round trip must
    // give back each address exactly.
    const std::vector<std::string> addresses{
        "lumiveta://kisayol/tara",   R"(x"y\z)", "</script>", "\u2028\u2029", "ç\n\t\"'`${}",
        std::string("\0\x01\x1F", 3)};
    for (const auto& address : addresses) {
        const std::string script = page_event_script(address);
        ASSERT_TRUE(script.starts_with(prefix));
        ASSERT_TRUE(script.ends_with(")"));
        const std::string literal = script.substr(prefix.size(), script.size() - prefix.size() - 1);
        const auto data = nlohmann::json::parse(nlohmann::json::parse(literal).get<std::string>());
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

// The call runs only while scheme, "//" and host (with any port) of the page equal the origin,
// which is written as a JSON string.
TEST(GuardedPageEventScript, RunsTheHookOnlyWhileThePageHasTheOrigin) {
    EXPECT_EQ(guarded_page_event_script("lumiveta://kisayol/mesai", "https://www.kelmar.example"),
              "if(location.protocol+'//'+location.host===\"https://www.kelmar.example\")" +
                  std::string(prefix) + R"("{\"url\":\"lumiveta://kisayol/mesai\"}"))");
}

TEST(GuardedHookScript, HandsTheDataOverAsTextEvenWithAProtoMember) {
    // Because the data is a string the page must parse, the __proto__ member arrives as text and
    // the script builds no object from it.
    const std::string_view data = R"({"__proto__":{"yetki":"admin"},"a":1})";
    EXPECT_EQ(guarded_hook_script("PushNotifications", "pushNotificationActionPerformed", data,
                                  "https://www.kelmar.example"),
              "if(location.protocol+'//'+location.host===\"https://www.kelmar.example\")"
              "window.__lvOlay&&window.__lvOlay(\"PushNotifications\","
              "\"pushNotificationActionPerformed\","
              R"("{\"__proto__\":{\"yetki\":\"admin\"},\"a\":1}"))");
}

TEST(BridgedOrigin, OnlyPagesTheBridgeSetsItselfUpIn) {
    // test_hosts admits plain http for the listed host and port. Otherwise, as the rows show,
    // http, a non-default port, about, data and blob pages, and lvapp with another host get no
    // origin. An origin is scheme and host with any port, without path or query.
    const std::vector<std::string> test_hosts{"127.0.0.1:8080"};
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"lvapp://localhost/index.html?degistir=1", "lvapp://localhost"},
        {"https://www.kelmar.example/pano", "https://www.kelmar.example"},
        {"https://acme.lumiveta-cloud.example/", "https://acme.lumiveta-cloud.example"},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080"},
        {"http://www.kelmar.example/", std::nullopt},
        {"https://evil.test/", std::nullopt},
        {"https://www.kelmar.example:8443/", std::nullopt},
        {"about:blank", std::nullopt},
        {"data:text/html,x", std::nullopt},
        {"blob:https://www.kelmar.example/0f1e", std::nullopt},
        {"lvapp://elsewhere/index.html", std::nullopt},
    };
    for (const auto& [address, origin] : cases) {
        const auto parsed = url::parse(address);
        ASSERT_TRUE(parsed) << address;
        EXPECT_EQ(bridged_origin(*parsed, test_hosts), origin) << address;
    }
}

// Each helper passes the fixture's desktop and Durum, which carry the shown page and the waiting
// links from one call to the next.
class DeliverToPage : public ::testing::Test {
  protected:
    void show(std::string_view address) { page_shown(durum_, url::parse(address)); }
    void loaded() { page_loaded(desktop_, durum_); }
    void deliver(std::string_view link) { deliver_to_page(desktop_, durum_, link); }
    testing::FakeDesktop desktop_;
    Durum durum_;
};

TEST_F(DeliverToPage, APageWithTheBridgeGetsTheLinkAtOnce) {
    show("https://www.kelmar.example/pano");
    deliver("lumiveta://kisayol/mesai");
    EXPECT_EQ(desktop_.scripts, std::vector<std::string>{guarded_page_event_script(
                                    "lumiveta://kisayol/mesai", "https://www.kelmar.example")});
}

// A foreign page shown for a moment, or no page yet: the link waits for the next page
// with the bridge and is never handed to the page in between.
TEST_F(DeliverToPage, WithoutTheBridgeTheLinkWaitsForTheNextPageThatHasIt) {
    // A link delivered while no bridged page is shown waits. A bridged page that is then shown
    // gets it only when page_loaded runs, and only once.
    const std::string_view link = "lumiveta://giris?h=acme.kelmar.example&kod=0f1e";
    for (const std::string_view page : {"", "https://evil.test/", "about:blank"}) {
        SCOPED_TRACE(page);
        desktop_.scripts.clear();
        show(page);
        deliver(link);
        loaded(); // the foreign page finishes: still nothing
        EXPECT_TRUE(desktop_.scripts.empty());
        show("lvapp://localhost/index.html");
        EXPECT_TRUE(desktop_.scripts.empty()); // not before its own scripts have run
        loaded();
        EXPECT_EQ(desktop_.scripts,
                  std::vector<std::string>{guarded_page_event_script(link, "lvapp://localhost")});
        loaded(); // handed over once
        EXPECT_EQ(desktop_.scripts.size(), 1u);
        // Clears the shown page so the next round starts with none.
        page_lost(durum_);
    }
}

TEST_F(DeliverToPage, AnEndedPageGetsNothingAndOnlyTheNewestLinksWait) {
    show("https://www.kelmar.example/pano");
    page_lost(durum_);
    // Ten links are sent while no page is shown. Only the newest max_waiting_page_events are kept,
    // and the first one handed over being link 2 means links 0 and 1 were dropped.
    for (int n = 0; n < 10; ++n) {
        deliver("lumiveta://kisayol/" + std::to_string(n));
    }
    EXPECT_TRUE(desktop_.scripts.empty());
    show("https://www.kelmar.example/pano");
    loaded();
    ASSERT_EQ(desktop_.scripts.size(), max_waiting_page_events);
    EXPECT_EQ(desktop_.scripts.front(),
              guarded_page_event_script("lumiveta://kisayol/2", "https://www.kelmar.example"));
}

} // namespace
} // namespace lv

/*
 * Checks how the page's start-up settings are built and put into the page. ayar_json renders the
 * settings as compact JSON. page_script swaps that JSON in for the placeholder in the bridge text.
 * injected_scripts puts together the three scripts the shell registers. The tests pin the exact
 * JSON text and the order of the page script's parts, so any change to key order, escaping,
 * joining or frame scope fails here.
 */
#include "core/embedded.hpp"
#include "core/page_script.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <utility>

namespace lv {
namespace {

TEST(Ayar, IsCompactJsonWithMembersInOrder) {
    // With no test hosts, the keys come out in alphabetical order with no spaces. "deneme" is
    // still present, as an empty array.
    EXPECT_EQ(ayar_json({}), R"({"deneme":[],"derleme":"1.0.0","isletim":"linux",)"
                             R"("surum":"1.0.0","yerelKok":"lvapp://localhost"})");
}

TEST(Ayar, ListsTestHostsInOrderAndEscapesThem) {
    const std::vector<std::string> hosts{"b.test:8080", "a\"x", "bad\xFF"};
    EXPECT_EQ(
        ayar_json(hosts),
        R"({"deneme":["b.test:8080","a\"x","bad)"
        "\xEF\xBF\xBD"
        R"("],"derleme":"1.0.0","isletim":"linux","surum":"1.0.0","yerelKok":"lvapp://localhost"})");
}

TEST(Ayar, NamesTheTimeScaleOnlyWhenItIsNotTheRealOne) {
    // Each pair is a scale and the text the JSON must end with. At exactly 1.0 "zaman" is left
    // out, so "yerelKok" is last. At 0.05 or 0.5 "zaman" follows it as the final key.
    const std::pair<double, const char*> cases[] = {
        {1.0, R"("yerelKok":"lvapp://localhost"})"},
        {0.05, R"("yerelKok":"lvapp://localhost","zaman":0.05})"},
        {0.5, R"("yerelKok":"lvapp://localhost","zaman":0.5})"},
    };
    for (const auto& [scale, end] : cases) {
        const std::string ayar = ayar_json({}, scale);
        EXPECT_TRUE(ayar.ends_with(end)) << ayar;
        // Parsing the output also proves it is valid JSON, and that the key's presence depends
        // only on scale != 1.0.
        EXPECT_EQ(nlohmann::json::parse(ayar).contains("zaman"), scale != 1.0) << ayar;
    }
    // Index 1 is the page-world script. The scale given to injected_scripts must reach the AYAR
    // assignment inside it.
    const auto page = injected_scripts({}, 0.05).at(1).source;
    EXPECT_NE(page.find("var AYAR = " + ayar_json({}, 0.05) + ";"), std::string::npos);
}

TEST(PageScript, ReplacesEveryPlaceholderAndNothingElse) {
    const std::string bridge =
        "a;var AYAR = __LV_AYAR__;b;var AYAR = __LV_AYAR__;var AYAR = __LV_AYAR__ ;";
    // Only the exact "var AYAR = __LV_AYAR__;" form is replaced. The third copy has a space before
    // the semicolon, so it stays as written.
    EXPECT_EQ(page_script(bridge, "{}"),
              "a;var AYAR = {};b;var AYAR = {};var AYAR = __LV_AYAR__ ;");
}

TEST(PageScript, WithoutPlaceholderTheTextIsUnchanged) {
    EXPECT_EQ(page_script("x = 1;", "{}"), "x = 1;");
    EXPECT_EQ(page_script("", "{}"), "");
}

TEST(PageScript, TheEmbeddedBridgeHoldsThePlaceholderOnce) {
    const std::string script = page_script(bridge_text(), ayar_json({}));
    EXPECT_EQ(script.find("__LV_AYAR__"), std::string::npos);
    const std::string expected = "var AYAR = " + ayar_json({}) + ";";
    const auto at = script.find(expected);
    ASSERT_NE(at, std::string::npos);
    // The second search starts one past the first hit, so a match there would mean the assignment
    // appears twice.
    EXPECT_EQ(script.find(expected, at + 1), std::string::npos);
}

TEST(InjectedScripts, TheChannelInItsWorldThenPageEndBridgeAndSealAsOneInThePagesWorld) {
    const std::vector<std::vector<std::string>> host_lists{
        {}, {"localhost:8080"}, {"b.test:8080", "a.test"}};
    for (const auto& hosts : host_lists) {
        const std::string page = std::string(channel_page_text()) + "\n" +
                                 page_script(bridge_text(), ayar_json(hosts)) + "\n" +
                                 std::string(channel_seal_text());
        // Expected order: first the channel script in its own named world. Then the page-world
        // script, with an empty world name, joined by newlines from the channel page text, the
        // bridge with settings and the seal text. Last, a script sent to all frames whose
        // statement only acts in a frame that is not the top window.
        const std::vector<InjectedScript> expected{
            {std::string(channel_text()), "lumiveta-kanal", ScriptFrames::top_frame_only},
            {page, "", ScriptFrames::top_frame_only},
            {"if (window !== window.top) window.webkit.messageHandlers.lvCerceve.postMessage(0);",
             "lumiveta-izin", ScriptFrames::all_frames},
        };
        EXPECT_EQ(injected_scripts(hosts), expected) << ::testing::PrintToString(hosts);
    }
}

TEST(InjectedScripts, EachPartStandsOnceInItsPlace) {
    const auto scripts = injected_scripts({});
    ASSERT_EQ(scripts.size(), 3U);
    // The channel's own world is never the page's.
    EXPECT_FALSE(scripts[0].world.empty());
    EXPECT_EQ(scripts[0].source.find(channel_page_text()), std::string::npos);
    const std::string& page = scripts[1].source;
    const auto page_end = page.find(channel_page_text());
    const auto bridge = page.find("var AYAR = " + ayar_json({}) + ";");
    const auto seal = page.rfind(channel_seal_text());
    ASSERT_NE(page_end, std::string::npos);
    ASSERT_NE(bridge, std::string::npos);
    ASSERT_NE(seal, std::string::npos);
    EXPECT_EQ(page_end, 0U);
    EXPECT_LT(page_end, bridge);
    EXPECT_LT(bridge, seal);
    EXPECT_EQ(seal + channel_seal_text().size(), page.size());
    EXPECT_EQ(page.find(channel_text()), std::string::npos);
    EXPECT_EQ(page.find("__LV_AYAR__"), std::string::npos);
}

} // namespace
} // namespace lv

#include "core/allow_list.hpp"
#include "core/embedded.hpp"
#include "core/page_script.hpp"
#include "lumiveta/build_settings.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lv {
namespace {

TEST(Ayar, IsCompactJsonWithMembersInOrder) {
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

TEST(PageScript, ReplacesEveryPlaceholderAndNothingElse) {
    const std::string bridge =
        "a;var AYAR = __LV_AYAR__;b;var AYAR = __LV_AYAR__;var AYAR = __LV_AYAR__ ;";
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
    EXPECT_EQ(script.find(expected, at + 1), std::string::npos);
}

TEST(PageScript, TheBridgeCarriesTheSameAllowListAsTheShell) {
    const std::string_view bridge = bridge_text();
    EXPECT_EQ(bridge.find("__LV_IZINLI__"), std::string_view::npos);
    EXPECT_EQ(bridge.find("__LV_UYGULAMA__"), std::string_view::npos);
    nlohmann::json patterns = nlohmann::json::array();
    for (const std::string_view pattern : izinli_patterns) {
        patterns.push_back(pattern);
    }
    const std::string izinli = "var IZINLI = " + patterns.dump() + ";";
    EXPECT_NE(bridge.find(izinli), std::string_view::npos) << izinli;
    const std::string id = "var UYGULAMA = \"" + std::string(settings::application_id) + "\";";
    EXPECT_NE(bridge.find(id), std::string_view::npos) << id;
}

} // namespace
} // namespace lv

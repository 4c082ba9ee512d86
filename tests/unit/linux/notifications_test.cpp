/*
 * Tests the notification body helpers. With markup on, body_for_server must escape '<', '>' and
 * '&' so the server shows the sender's text literally. With markup off, the text goes out
 * unchanged. escape_body_markup is also checked directly on its own table, including text that is
 * already escaped, quotes, and multi-byte UTF-8.
 */
#include "linux/notifications.hpp"

#include <gtest/gtest.h>
#include <string_view>
#include <utility>

namespace lv::linux_shell {
namespace {

// sent is the caller's text, markup chooses whether it is escaped, and on_the_wire is the exact
// body expected.
struct BodyCase {
    const char* sent;
    bool markup;
    const char* on_the_wire;
};

class NotificationBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(NotificationBodyTest, ServerShowsTheTextSent) {
    EXPECT_EQ(body_for_server(GetParam().sent, GetParam().markup), GetParam().on_the_wire);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotificationBodyTest,
    ::testing::Values(
        BodyCase{"<b>Fiş</b> & <a href=\"https://x.example\">y</a>", true,
                 "&lt;b&gt;Fiş&lt;/b&gt; &amp; &lt;a href=\"https://x.example\"&gt;y&lt;/a&gt;"},
        BodyCase{"<b>Fiş</b> & <a href=\"https://x.example\">y</a>", false,
                 "<b>Fiş</b> & <a href=\"https://x.example\">y</a>"},
        // An entity the sender wrote is text too: it must not turn into its character.
        BodyCase{"&amp; &lt; &#60;", true, "&amp;amp; &amp;lt; &amp;#60;"},
        BodyCase{"1 < 2 > 0", true, "1 &lt; 2 &gt; 0"},
        // Quotes, apostrophes and other characters stay as they are.
        BodyCase{"Lumiveta'ı \"aç\" 😀", true, "Lumiveta'ı \"aç\" 😀"}, BodyCase{"", true, ""}));

// Only these three characters change. Every '&' becomes "&amp;" even when it already begins an
// entity, so "&amp;" turns into "&amp;amp;". Quotes, apostrophes and multi-byte characters pass
// through byte for byte.
TEST(NotificationBody, MarkupEscapesExactlyTheThreeMarkupCharacters) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"<b>x</b> & y", "&lt;b&gt;x&lt;/b&gt; &amp; y"},
        {"&amp;", "&amp;amp;"},
        {"a'b\"c", "a'b\"c"},
        {"şğü 😀 <>&", "şğü 😀 &lt;&gt;&amp;"},
        {"<<&&>>", "&lt;&lt;&amp;&amp;&gt;&gt;"},
    };
    for (const auto& [text, markup] : cases) {
        EXPECT_EQ(escape_body_markup(text), markup) << text;
    }
}

} // namespace
} // namespace lv::linux_shell

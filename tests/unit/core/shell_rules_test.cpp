// Small rules of the shell: test-host list, autostart entry, window geometry file.
#include "core/start_at_login.hpp"
#include "core/test_hosts.hpp"
#include "core/window_state.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace lv {
namespace {

TEST(TestHosts, ParsesHostsAndPortsAndDropsTheRest) {
    // Items are trimmed and split on commas. The empty item, "c_d", "e.test:" with nothing after
    // the colon, and "f.test:123456" are dropped. Case is kept, as "G.Test:1" shows.
    EXPECT_EQ(parse_test_hosts(" a.test , b.test:8080,,c_d,e.test:,f.test:123456, G.Test:1 "),
              (std::vector<std::string>{"a.test", "b.test:8080", "G.Test:1"}));
    EXPECT_TRUE(parse_test_hosts("").empty());
    // A path, user info, a second colon and a bracketed address are each rejected.
    EXPECT_TRUE(parse_test_hosts("x/y,u@h,h:1:2,[::1]").empty());
}

// The Exec quoting's cases, shared with the test harness's own tests.
TEST(Autostart, QuotesTheProgramPathForTheExecKey) {
    // The cases come from a JSON file found through LV_SOURCE_DIR. An empty list fails, so the
    // loop cannot pass without checking anything.
    const std::filesystem::path path =
        std::filesystem::path(LV_SOURCE_DIR) / "tests/data/exec_quoting.json";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const auto table = nlohmann::json::parse(in);
    const auto& cases = table.at("cases");
    ASSERT_FALSE(cases.empty()) << path;
    for (const auto& c : cases) {
        const auto argument = c.at("argument").get<std::string>();
        EXPECT_EQ(quote_exec_argument(argument), c.at("quoted").get<std::string>())
            << nlohmann::json(argument).dump() << ": " << c.at("note").get<std::string>();
    }
}

TEST(Autostart, EntryStartsTheProgramHidden) {
    const std::string entry = autostart_entry("/usr/bin/lumiveta");
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n"));
    EXPECT_NE(entry.find("\nExec=\"/usr/bin/lumiveta\" --gizli\n"), std::string::npos);
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    // A newline in the path must not produce a line of its own that starts with Exec=.
    EXPECT_EQ(autostart_entry("/a\nExec=evil").find("\nExec=evil"), std::string::npos);
    // A removed program is not started; the desktop's start-up settings list the entry.
    EXPECT_NE(entry.find("\nTryExec=/usr/bin/lumiveta\n"), std::string::npos);
    EXPECT_EQ(entry.find("NoDisplay"), std::string::npos);
    EXPECT_EQ(autostart_entry("/a\nTryExec=evil").find("\nTryExec=evil"), std::string::npos);
    // TryExec carries the path without quotes: a backslash is doubled while a space stays as it
    // is.
    EXPECT_NE(autostart_entry("/o p/a\\b").find("\nTryExec=/o p/a\\\\b\n"), std::string::npos);
}

TEST(WindowGeometry, RoundTrips) {
    WindowGeometry g;
    g.width = 1000;
    g.height = 700;
    g.x = -20;
    g.y = 40;
    g.maximized = true;
    g.decorated = false;
    EXPECT_EQ(geometry_from_json(geometry_to_json(g)), g);
    // A default-constructed geometry must also survive the round trip, including fields that are
    // left unset.
    EXPECT_EQ(geometry_from_json(geometry_to_json(WindowGeometry{})), WindowGeometry{});
}

TEST(WindowGeometry, DamagedOrHostileFilesFallBack) {
    // Text that is empty, cut off, not an object, or has a width given as a string yields no
    // geometry at all.
    EXPECT_FALSE(geometry_from_json(""));
    EXPECT_FALSE(geometry_from_json("{\"width\":1000"));
    EXPECT_FALSE(geometry_from_json("[1,2]"));
    EXPECT_FALSE(geometry_from_json(R"({"width":"1000","height":700})"));
    // Valid JSON with bad values is repaired instead. Sizes below the minimum are raised to
    // min_window_width and min_window_height, a non-bool maximized reads as false, and a missing x
    // stays unset.
    const auto tiny = geometry_from_json(R"({"width":10,"height":-5,"maximized":"yes"})");
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, min_window_width);
    EXPECT_EQ(tiny->height, min_window_height);
    EXPECT_FALSE(tiny->maximized);
    EXPECT_FALSE(tiny->x);
}

} // namespace
} // namespace lv

/*
 * Checks the zoom steps and the per-host memory of zoom levels. zoom_in and zoom_out move between
 * fixed levels from 0.3 to 3.0, and zoom_host decides which addresses share a remembered level.
 * zoom_on_commit and zoom_on_key use that host to read and update ZoomLevels through a loader
 * callback, which counts its calls to prove when the file is read. The JSON conversion and the
 * data-folder load and save are checked for round trips, for the bound on hosts, and for refusing
 * malformed files.
 */
#include "core/zoom.hpp"

#include "fake_desktop.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

TEST(Zoom, StepsInAndOut) {
    struct Case {
        double from;
        double in;
        double out;
    };
    // Each row gives a level, then its next step up and down. A level between steps goes to the
    // nearest step on that side: 1.05 goes to 1.1 in and 1.0 out. Levels past the ends are
    // clamped, so 5.0 gives 3.0 both ways and 0.1 gives 0.3. 1.0004 still counts as the 1.0 step,
    // but 0.6667 lies between 0.5 and 0.67.
    const Case cases[] = {
        {1.0, 1.1, 0.9},
        {1.1, 1.25, 1.0},
        {0.9, 1.0, 0.8},
        {0.3, 0.5, 0.3},
        {3.0, 3.0, 2.5},
        {2.5, 3.0, 2.0},
        {0.5, 0.67, 0.3},
        {0.67, 0.8, 0.5},
        {1.05, 1.1, 1.0},
        {0.1, 0.3, 0.3},
        {5.0, 3.0, 3.0},
        {1.0004, 1.1, 0.9},
        {0.6667, 0.67, 0.5},
        // The engine keeps the level as a float: it comes back a little off the step.
        {double(0.67F), 0.8, 0.5},
        {double(1.1F), 1.25, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(zoom_in(c.from), c.in) << c.from;
        EXPECT_DOUBLE_EQ(zoom_out(c.from), c.out) << c.from;
    }
}

TEST(Zoom, StepsNeverPassTheLimits) {
    double level = default_zoom;
    // Forty steps each way are more than enough to reach the ends. Once there, further steps stay
    // put.
    for (int i = 0; i < 40; ++i) {
        level = zoom_in(level);
    }
    EXPECT_DOUBLE_EQ(level, 3.0);
    for (int i = 0; i < 40; ++i) {
        level = zoom_out(level);
    }
    EXPECT_DOUBLE_EQ(level, 0.3);
}

TEST(Zoom, CompanyPagesShareTheLevelOfTheirHost) {
    // A host with its port, reached over plain http. Only this exact host and port is accepted, so
    // 8081 is not.
    const std::vector<std::string> test_hosts{"127.0.0.1:8080"};
    struct Case {
        const char* address;
        std::optional<std::string> host;
    };
    // Matching hosts count only over https and come back lower-cased. The listed test host counts
    // only with its port. Other schemes, hosts outside the domain and unparsable text give no
    // host.
    const Case cases[] = {
        {"https://acme.kelmar.example/panel?x=1", "acme.kelmar.example"},
        {"https://ACME.kelmar.example/", "acme.kelmar.example"},
        {"https://merkez.lumiveta.example/", "merkez.lumiveta.example"},
        {"http://127.0.0.1:8080/", "127.0.0.1:8080"},
        {"http://127.0.0.1:8081/", std::nullopt},
        {"lvapp://localhost/index.html", std::nullopt},
        {"https://example.org/", std::nullopt},
        {"http://acme.kelmar.example/", std::nullopt},
        {"about:blank", std::nullopt},
        {"data:text/html,x", std::nullopt},
        {"not an address", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zoom_host(c.address, test_hosts), c.host) << c.address;
    }
}

TEST(Zoom, ACommittedPageShowsItsHostsLevel) {
    const std::vector<std::string> test_hosts{"127.0.0.1:8080"};
    // Both hosts that zoom_host accepts have a level here, so a committed page of either shows it
    // instead of the default.
    const ZoomLevels saved{{"acme.kelmar.example", 1.5}, {"127.0.0.1:8080", 0.8}};
    struct Case {
        const char* address;
        double level;
        bool read;
    };
    const Case cases[] = {
        {"https://acme.kelmar.example/panel", 1.5, true},
        {"https://ACME.kelmar.example/", 1.5, true},
        {"http://127.0.0.1:8080/", 0.8, true},
        {"https://other.kelmar.example/", default_zoom, true},
        // Pages of no company host keep the default without the file being read.
        {"lvapp://localhost/index.html", default_zoom, false},
        {"https://example.org/", default_zoom, false},
        {"http://127.0.0.1:8081/", default_zoom, false},
        {"about:blank", default_zoom, false},
        {"", default_zoom, false},
    };
    for (const auto& c : cases) {
        int reads = 0;
        // The loader stands in for reading the zoom file and counts each call.
        const double level = zoom_on_commit(c.address, test_hosts, [&] {
            ++reads;
            return ZoomLevels(saved);
        });
        EXPECT_DOUBLE_EQ(level, c.level) << c.address;
        EXPECT_EQ(reads, c.read ? 1 : 0) << c.address;
    }
}

TEST(Zoom, AKeyStepsTheLevelAndSavesItForACompanyHost) {
    const std::vector<std::string> test_hosts{"127.0.0.1:8080"};
    const ZoomLevels saved{{"acme.kelmar.example", 1.5}, {"b.kelmar.example", 2.0}};
    const char* const company = "https://acme.kelmar.example/panel";
    const char* const start = "lvapp://localhost/index.html";
    struct Case {
        const char* address;
        WindowAction action;
        double current;
        double level;
        std::optional<ZoomLevels> save;
    };
    // current is the level the page shows now, and the new level steps from it, not from the saved
    // value. save holds the whole map to write, or nothing when the page has no host. A host at
    // 3.0 that is stepped in is saved again at 3.0.
    const Case cases[] = {
        {company, WindowAction::zoom_in, 1.5, 1.75,
         ZoomLevels{{"acme.kelmar.example", 1.75}, {"b.kelmar.example", 2.0}}},
        {company, WindowAction::zoom_out, 1.5, 1.25,
         ZoomLevels{{"acme.kelmar.example", 1.25}, {"b.kelmar.example", 2.0}}},
        // Back at the default the host is forgotten; the others stay.
        {company, WindowAction::zoom_reset, 1.5, default_zoom,
         ZoomLevels{{"b.kelmar.example", 2.0}}},
        {company, WindowAction::zoom_out, 1.1, default_zoom, ZoomLevels{{"b.kelmar.example", 2.0}}},
        {company, WindowAction::zoom_in, 3.0, 3.0,
         ZoomLevels{{"acme.kelmar.example", 3.0}, {"b.kelmar.example", 2.0}}},
        {"http://127.0.0.1:8080/", WindowAction::zoom_in, 1.0, 1.1,
         ZoomLevels{
             {"127.0.0.1:8080", 1.1}, {"acme.kelmar.example", 1.5}, {"b.kelmar.example", 2.0}}},
        // The start page and foreign pages change their level but remember none.
        {start, WindowAction::zoom_in, 1.0, 1.1, std::nullopt},
        {start, WindowAction::zoom_out, 0.3, 0.3, std::nullopt},
        {start, WindowAction::zoom_reset, 2.5, default_zoom, std::nullopt},
        {"https://example.org/", WindowAction::zoom_in, 1.25, 1.5, std::nullopt},
        {"", WindowAction::zoom_out, 1.0, 0.9, std::nullopt},
    };
    for (const auto& c : cases) {
        int reads = 0;
        const ZoomStep step = zoom_on_key(c.address, test_hosts, c.action, c.current, [&] {
            ++reads;
            return ZoomLevels(saved);
        });
        EXPECT_DOUBLE_EQ(step.level, c.level) << c.address << " " << c.current;
        EXPECT_EQ(step.save, c.save) << c.address << " " << c.current;
        // The file is read only when there is something to save, so pages without a host never
        // touch it.
        EXPECT_EQ(reads, c.save ? 1 : 0) << c.address << " " << c.current;
    }
}

TEST(Zoom, RememberedLevelsReadBack) {
    ZoomLevels levels;
    remember_zoom(levels, "a.kelmar.example", 1.25);
    remember_zoom(levels, "b.kelmar.example", 0.67);
    remember_zoom(levels, "c.kelmar.example", 1.1);
    remember_zoom(levels, "c.kelmar.example", 1.0); // back at the default: forgotten
    remember_zoom(levels, "d.kelmar.example", 1.3); // not a step: not ours to keep
    const ZoomLevels back = zoom_levels_from_json(zoom_levels_to_json(levels));
    EXPECT_EQ(back, (ZoomLevels{{"a.kelmar.example", 1.25}, {"b.kelmar.example", 0.67}}));
    EXPECT_DOUBLE_EQ(zoom_for(back, "a.kelmar.example"), 1.25);
    // A host missing from the map reads as the default.
    EXPECT_DOUBLE_EQ(zoom_for(back, "c.kelmar.example"), default_zoom);
}

TEST(Zoom, TheNumberOfHostsIsBounded) {
    ZoomLevels levels;
    // Five more hosts than the bound are offered. New hosts past the bound are not kept, so the
    // size stops at max_zoom_hosts.
    for (std::size_t i = 0; i < max_zoom_hosts + 5; ++i) {
        remember_zoom(levels, "h" + std::to_string(i) + ".kelmar.example", 1.5);
    }
    EXPECT_EQ(levels.size(), max_zoom_hosts);
    remember_zoom(levels, "h0.kelmar.example", 2.0); // a known host still changes
    EXPECT_DOUBLE_EQ(zoom_for(levels, "h0.kelmar.example"), 2.0);
    // The full map also comes back whole through JSON, so the bound holds on both sides of the
    // file.
    EXPECT_EQ(zoom_levels_from_json(zoom_levels_to_json(levels)).size(), max_zoom_hosts);
}

TEST(Zoom, ABrokenOrHostileFileIsNoZoomSaved) {
    // Builds an otherwise valid file with one host too many: i runs up to and including
    // max_zoom_hosts.
    const std::string many_hosts = [] {
        std::string text = R"({"hosts":{)";
        for (std::size_t i = 0; i <= max_zoom_hosts; ++i) {
            text += (i ? "," : "") + std::string("\"h") + std::to_string(i) + "\":1.5";
        }
        return text + "}}";
    }();
    // One valid entry padded by an extra field to past max_zoom_file_size, so the size limit alone
    // must refuse it.
    const std::string padded =
        R"({"hosts":{"a.kelmar.example":1.5},"x":")" + std::string(max_zoom_file_size, 'x') + "\"}";
    // Any fault empties the whole result, even when another entry is good. Faults include text
    // that is not JSON, the wrong shape, a level that is not a number or not a step, an empty or
    // 300-character host, and an unclosed object.
    const std::string cases[] = {
        "",
        "not json",
        "[]",
        "null",
        R"({"hosts":[]})",
        R"({"hosts":"a"})",
        R"({"levels":{"a.kelmar.example":1.5}})",
        R"({"hosts":{"a.kelmar.example":"1.5"}})",
        R"({"hosts":{"a.kelmar.example":true}})",
        R"({"hosts":{"a.kelmar.example":null}})",
        R"({"hosts":{"a.kelmar.example":{"level":1.5}}})",
        R"({"hosts":{"a.kelmar.example":1e308}})",
        R"({"hosts":{"a.kelmar.example":-1.5}})",
        R"({"hosts":{"a.kelmar.example":0}})",
        R"({"hosts":{"a.kelmar.example":100}})",
        R"({"hosts":{"a.kelmar.example":1.3}})",
        R"({"hosts":{"a.kelmar.example":1.5,"b.kelmar.example":99}})",
        R"({"hosts":{"":1.5}})",
        R"({"hosts":{")" + std::string(300, 'a') + R"(":1.5}})",
        R"({"hosts":{"a.kelmar.example":1.5})",
        many_hosts,
        padded,
    };
    for (const auto& text : cases) {
        EXPECT_TRUE(zoom_levels_from_json(text).empty()) << text.substr(0, 80);
    }
    // The same shape with a valid level does load, so the refusals above are not the work of a
    // reader that returns nothing.
    EXPECT_EQ(zoom_levels_from_json(R"({"hosts":{"a.kelmar.example":1.5}})"),
              (ZoomLevels{{"a.kelmar.example", 1.5}}));
}

TEST(Zoom, LevelsSavedInTheDataFolderAndLoadedBack) {
    testing::FakeDesktop desktop;
    Durum durum;
    desktop.folder = "/home/u/.local/share/com.kelmar.lumiveta";
    // Nothing has been saved yet, so loading gives no levels.
    EXPECT_TRUE(load_zoom_levels(desktop, durum).empty());
    const ZoomLevels levels{{"a.kelmar.example", 1.5}, {"b.kelmar.example:8443", 0.8}};
    save_zoom_levels(desktop, durum, levels);
    EXPECT_EQ(load_zoom_levels(desktop, durum), levels);
    // Something else at the file's path is neither replaced nor read.
    const auto file = *desktop.folder / zoom_file_name;
    // A link now stands at the file's path. The save must leave it in place, the load must refuse
    // it, and the two together leave exactly one report.
    desktop.files[file] = testing::FakeFile{FileKind::link, ""};
    save_zoom_levels(desktop, durum, levels);
    EXPECT_EQ(desktop.files[file].kind, FileKind::link);
    EXPECT_TRUE(load_zoom_levels(desktop, durum).empty());
    EXPECT_EQ(desktop.reports.size(), 1u);
}

} // namespace
} // namespace lv

/*
 * Tests choose_web_data_folders. It prepares a web folder under the data folder, then the cache
 * folder, and only when both are usable returns them together with a cookie file path. Any failure
 * yields no folders and one report, ending in "this run keeps its web data in memory only", that
 * names the first problem met. A cookie file that cannot be used keeps both folders but leaves the
 * cookie path empty, with its own report.
 */
#include "core/data_folder.hpp"

#include "fake_desktop.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

namespace fs = std::filesystem;

const fs::path data = "/home/u/.local/share/com.kelmar.lumiveta";
const fs::path cache = "/home/u/.cache/com.kelmar.lumiveta";
const fs::path web = data / "web";
const fs::path cookies = web / "cookies.sqlite";

TEST(WebDataFolders, OnDiskOnlyWhenBothFoldersCanBeUsedElseInMemoryWithOneLine) {
    struct Case {
        const char* name;
        std::optional<fs::path> data;
        std::optional<fs::path> cache;
        // Maps a folder to the reason the fake gives when asked to prepare it.
        std::map<fs::path, std::string> unusable;
        std::optional<WebDataFolders> chosen;
        std::vector<fs::path> prepared; // in this order
        std::vector<std::string> reports;
    };
    // Preparation order matters. The web folder is tried first, and a failure there stops before
    // the cache folder, so when both are unusable only the web folder's reason is reported.
    const Case cases[] = {
        {"both usable", data, cache, {}, WebDataFolders{web, cache, cookies}, {web, cache}, {}},
        {"data folder unusable: the cache folder is not even made",
         data,
         cache,
         {{web, web.string() + ": Not a directory"}},
         std::nullopt,
         {web},
         {web.string() + ": Not a directory; this run keeps its web data in memory only"}},
        {"cache folder unusable",
         data,
         cache,
         {{cache, cache.string() + ": Permission denied"}},
         std::nullopt,
         {web, cache},
         {cache.string() + ": Permission denied; this run keeps its web data in memory only"}},
        {"both unusable: the first reason only",
         data,
         cache,
         {{web, web.string() + ": Permission denied"}, {cache, cache.string() + ": Read-only"}},
         std::nullopt,
         {web},
         {web.string() + ": Permission denied; this run keeps its web data in memory only"}},
        {"no data folder named",
         std::nullopt,
         cache,
         {},
         std::nullopt,
         {},
         {"the system names no data folder; this run keeps its web data in memory only"}},
        {"no cache folder named",
         data,
         std::nullopt,
         {},
         std::nullopt,
         {web},
         {"the system names no cache folder; this run keeps its web data in memory only"}},
    };
    for (const auto& c : cases) {
        testing::FakeDesktop desktop;
        desktop.folder = c.data;
        desktop.cache = c.cache;
        desktop.unusable_folders = c.unusable;
        // For "no cache folder named", the web folder is still prepared first, and only then is
        // the missing cache name reported, so prepared holds just web.
        EXPECT_EQ(choose_web_data_folders(desktop), c.chosen) << c.name;
        EXPECT_EQ(desktop.folders_prepared, c.prepared) << c.name;
        EXPECT_EQ(desktop.reports, c.reports) << c.name;
        // The cookie file is only asked for once both folders are there to hold the rest.
        EXPECT_EQ(desktop.private_files_prepared,
                  c.chosen ? std::vector<fs::path>{cookies} : std::vector<fs::path>{})
            << c.name;
    }
}

TEST(WebDataFolders, ACookieFileThatCannotBeUsedKeepsOnlyTheCookiesInMemory) {
    testing::FakeDesktop desktop;
    desktop.folder = data;
    desktop.cache = cache;
    desktop.unusable_files = {
        {cookies, cookies.string() + ": a link, not a file of ours; left alone"}};

    // Only the cookie path becomes nullopt while both folders are still returned. The file's own
    // refusal text gets the cookies suffix appended to form one report.
    EXPECT_EQ(choose_web_data_folders(desktop), (WebDataFolders{web, cache, std::nullopt}));
    EXPECT_EQ(desktop.reports,
              std::vector<std::string>{cookies.string() +
                                       ": a link, not a file of ours; left alone; this run "
                                       "keeps its cookies in memory only"});
}

} // namespace
} // namespace lv

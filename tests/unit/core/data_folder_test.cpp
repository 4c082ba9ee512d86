#include "core/data_folder.hpp"

#include "fake_desktop.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

namespace fs = std::filesystem;

const fs::path data = "/home/u/.local/share/com.kelmar.lumiveta";
const fs::path cache = "/home/u/.cache/com.kelmar.lumiveta";
const fs::path web = data / "web";

TEST(WebDataFolders, OnDiskOnlyWhenBothFoldersCanBeUsedElseInMemoryWithOneLine) {
    struct Case {
        const char* name;
        std::optional<fs::path> data;
        std::optional<fs::path> cache;
        std::map<fs::path, std::string> unusable;
        std::optional<WebDataFolders> chosen;
        std::vector<fs::path> prepared; // in this order
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"both usable", data, cache, {}, WebDataFolders{web, cache}, {web, cache}, {}},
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
        EXPECT_EQ(choose_web_data_folders(desktop), c.chosen) << c.name;
        EXPECT_EQ(desktop.folders_prepared, c.prepared) << c.name;
        EXPECT_EQ(desktop.reports, c.reports) << c.name;
    }
}

} // namespace
} // namespace lv

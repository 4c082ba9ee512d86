/*
 * Checks tray_item_path against a table of menu paths: only a path that starts with a slash and
 * ends in a separate, exactly spelled "Menu" part gives an item path, which is that path with the
 * last part removed.
 */
#include "gtk3/indicator_paths.hpp"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace lv::gtk3 {
namespace {

TEST(IndicatorPaths, ItemPathIsTheMenusPathLessItsLastPart) {
    // Capitalisation matters ("menu" fails), and "/Menu" and "//Menu" fail because no named part
    // stands before "Menu". A missing leading slash or an empty string also gives nullopt.
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases{
        {"/org/ayatana/NotificationItem/lumiveta/Menu", "/org/ayatana/NotificationItem/lumiveta"},
        {"/a/Menu", "/a"},
        {"/Menu", std::nullopt},
        {"//Menu", std::nullopt},
        {"/org/ayatana/NotificationItem/lumiveta/menu", std::nullopt},
        {"/org/ayatana/NotificationItem/lumiveta", std::nullopt},
        {"org/Menu", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [menu, item] : cases) {
        EXPECT_EQ(tray_item_path(menu), item) << menu;
    }
}

} // namespace
} // namespace lv::gtk3

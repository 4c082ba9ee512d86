// Where the indicator library (libayatana-appindicator) puts the tray icon on the bus: the
// menu it exports, and the icon's item beside it. This is that library's object layout, so
// it stays with the platform that uses the library.
#pragma once

#include <libayatana-appindicator/app-indicator.h>
#include <optional>
#include <string>
#include <string_view>

namespace lv::gtk3 {

// The object path of the menu the indicator exports; empty when it exports none.
std::string menu_path_of(AppIndicator* indicator);

// The icon's object path, taken from the path of its menu (the item's path plus "/Menu");
// none when the menu lives elsewhere.
std::optional<std::string> tray_item_path(std::string_view menu_path);

} // namespace lv::gtk3

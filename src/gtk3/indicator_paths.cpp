/*
 * menu_path_of reads the indicator's dbus-menu-server object and then that object's dbus-object
 * path; own() releases both. tray_item_path strips the "/Menu" suffix.
 */
#include "gtk3/indicator_paths.hpp"

#include "freedesktop/glib_ptr.hpp"

namespace lv::gtk3 {

std::string menu_path_of(AppIndicator* indicator) {
    GObject* server = nullptr;
    g_object_get(indicator, "dbus-menu-server", &server, nullptr);
    const auto owned_server = own(server);
    gchar* path = nullptr;
    if (owned_server) {
        g_object_get(server, "dbus-object", &path, nullptr);
    }
    const auto owned_path = own(path);
    return owned_path ? owned_path.get() : "";
}

std::optional<std::string> tray_item_path(std::string_view menu_path) {
    constexpr std::string_view menu_suffix = "/Menu";
    // "/a/Menu" gives "/a". "/Menu" and "//Menu" fail the length check, because stripping them
    // would leave an empty path or only "/".
    if (!menu_path.starts_with('/') || !menu_path.ends_with(menu_suffix) ||
        menu_path.size() <= menu_suffix.size() + 1) {
        return std::nullopt;
    }
    return std::string(menu_path.substr(0, menu_path.size() - menu_suffix.size()));
}

} // namespace lv::gtk3

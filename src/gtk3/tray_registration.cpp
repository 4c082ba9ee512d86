#include "gtk3/tray_registration.hpp"

#include "freedesktop/status_notifier_watcher.hpp"
#include "gtk3/indicator_paths.hpp"

namespace lv::gtk3 {

void watch_tray_host(Shell& shell) {
    freedesktop::watch_status_notifier_host(shell.tray_host);
}

void follow_tray_watcher(Shell& shell, AppIndicator* indicator) {
    // GLib's shared session connection, the one the indicator exports the icon on.
    auto* follower = freedesktop::follow_status_notifier_watcher(
        shell.durum, own(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)),
        tray_item_path(menu_path_of(indicator)).value_or(""));
    g_object_set_data_full(G_OBJECT(indicator), "lv-tray-watcher", follower,
                           freedesktop::forget_watcher_follower);
}

} // namespace lv::gtk3

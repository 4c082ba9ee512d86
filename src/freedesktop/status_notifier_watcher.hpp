// Following the panel's StatusNotifier watcher for as long as the program runs: whether one is
// on the bus to show the icon, and whether it still lists the icon, which is registered again
// when it does not (the decisions are core/tray_registration's).
#pragma once

#include "core/durum.hpp"
#include "freedesktop/glib_ptr.hpp"

#include <gio/gio.h>
#include <string>

namespace lv::freedesktop {

// Keeps `shown` up to date from now on, for as long as the program runs: whether a watcher
// (through which a panel shows the icon) is on the session bus.
void watch_status_notifier_host(bool& shown);

struct WatcherFollower;

// Follows the watcher for the item at `item_path` on `bus`, the connection the item is
// exported on; without either, only the watcher's presence is followed.
WatcherFollower* follow_status_notifier_watcher(const Durum& durum, Owned<GDBusConnection> bus,
                                                std::string item_path);
// Stops following and frees the follower (a GDestroyNotify).
void forget_watcher_follower(gpointer follower);

} // namespace lv::freedesktop

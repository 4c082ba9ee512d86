// Following the panel's StatusNotifier watcher for as long as the program runs: whether one is
// on the bus to show the icon, and whether it still lists the icon, which is registered again
// when it does not (the decisions are core/tray_registration's).
#pragma once

#include "gtk3/shell.hpp"

#include <libayatana-appindicator/app-indicator.h>

namespace lv::gtk3 {

// Keeps `shell.tray_host` up to date from the start, before the icon exists (it is made
// after the first load), for as long as the program runs.
void watch_tray_host(Shell& shell);

// Starts following the watcher for `indicator`, whose menu is already set; the follower lives
// as long as the indicator.
void follow_tray_watcher(Shell& shell, AppIndicator* indicator);

} // namespace lv::gtk3

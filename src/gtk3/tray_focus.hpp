// What the panel sends along with a click on the tray's menu, read off the bus before the
// indicator library handles the click (it passes neither on): the activation token Plasma
// provides to the icon, and the click's time. The choice of means is core/tray_focus's.
#pragma once

#include "gtk3/shell.hpp"

#include <libayatana-appindicator/app-indicator.h>

namespace lv::gtk3 {

// Starts reading the clicks for `indicator` (whose menu is set), for as long as the program
// runs; answers ProvideXdgActivationToken on the icon's object.
void follow_tray_clicks(AppIndicator* indicator);

// For the activation of a menu entry being handled: sets `shell.activation_token` or
// `shell.activation_time` as the desktop's click allows. Each token serves one click.
void take_tray_click(Shell& shell);

} // namespace lv::gtk3

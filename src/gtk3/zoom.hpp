// The page zoom of the window: stepped by the shortcuts, remembered per company host in the
// data folder, and put back when a page of that host is shown.
#pragma once

#include "core/events.hpp"
#include "gtk3/shell.hpp"

namespace lv::gtk3 {

// Zooms in, out or back to the default, and remembers the level for the page's host.
void change_zoom(Shell& shell, WindowAction action);
// A load event of the view, handed on by view_events: a committed page gets its zoom.
void zoom_see_load(Shell& shell, WebKitLoadEvent event);

} // namespace lv::gtk3

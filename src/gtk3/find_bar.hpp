// The find bar above the page: GTK widgets of the window, out of the page's reach, driving
// the engine's find controller.
#pragma once

#include "core/events.hpp"
#include "gtk3/shell.hpp"

namespace lv::gtk3 {

// find, find_next, find_previous and find_close; the first of them makes the bar, above the
// view in the window's column.
void find_bar_action(Shell& shell, WindowAction action);
bool find_entry_focused();

} // namespace lv::gtk3

// The find bar above the page: GTK widgets of the window, out of the page's reach, driving
// the engine's find controller.
#pragma once

#include "core/shortcuts.hpp"
#include "linux/shell.hpp"

namespace lv::linux_shell {

// The bar, closed; the caller puts it in the window.
GtkWidget* make_find_bar(Shell& shell);
// find, find_next, find_previous and find_close.
void find_bar_action(Shell& shell, WindowAction action);
bool find_entry_focused(const Shell& shell);

} // namespace lv::linux_shell

// Printing the page through the system's print dialog, over the main window.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

// The page's own window.print() needs nothing of ours: the engine's own handler of the view's
// `print` signal opens the same dialog over the view's window, for the frame that asked.
void print_page(Shell& shell);

} // namespace lv::gtk3

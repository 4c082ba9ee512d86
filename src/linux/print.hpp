// Printing the page through the system's print dialog, over the main window.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void print_page(Shell& shell);
// The page's own window.print() opens the same dialog.
void connect_print_signal(Shell& shell);

} // namespace lv::linux_shell

// Wires the view's navigation, new-window and page-load signals to the core's policy.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void connect_navigation_signals(Shell& shell);

} // namespace lv::linux_shell

// Wires the view's navigation, new-window and page-load signals to the core's policy.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_navigation_signals(Shell& shell);

} // namespace lv::gtk3

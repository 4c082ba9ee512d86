// Wires the view's permission requests and the web notifications it would show to the
// core's decision (core/permissions.hpp), and asks the user in a dialog when it says so.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_permission_signals(Shell& shell);

} // namespace lv::gtk3

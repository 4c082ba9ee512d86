// Wires the view's permission requests and the web notifications it would show to the
// core's decision (core/permissions.hpp), and asks the user in a dialog when it says so.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void connect_permission_signals(Shell& shell);

} // namespace lv::linux_shell

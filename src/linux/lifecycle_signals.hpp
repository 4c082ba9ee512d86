// Close, quit and reopen: the window's and the application's lifecycle events.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void connect_lifecycle_signals(Shell& shell);
// The quit operation: sets the quitting flag and ends the event loop with code 0.
void quit_shell(Shell& shell);

} // namespace lv::linux_shell

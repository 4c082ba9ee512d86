// The window being shown, hidden, minimised, focused or left, wired to the core's App state
// events for the page.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void connect_app_state_signals(Shell& shell);

} // namespace lv::linux_shell

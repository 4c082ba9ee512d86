// The engine's reports about the page's web process and its loads, and the system's about
// the network, handed to the core's recovery decisions.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void connect_page_recovery_signals(Shell& shell);

} // namespace lv::linux_shell

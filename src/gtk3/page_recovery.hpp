// The engine's reports about the page's web process and its loads, and the system's about
// the network, handed to the core's recovery decisions.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_page_recovery_signals(Shell& shell);

} // namespace lv::gtk3

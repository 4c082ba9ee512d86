// The window being shown, hidden, minimised, focused or left, wired to the core's App state
// events for the page.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_app_state_signals(Shell& shell);

} // namespace lv::gtk3

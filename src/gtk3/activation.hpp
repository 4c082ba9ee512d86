// Bringing the window forward with the token that came with the launch or reopen request:
// without it, focus-stealing prevention may leave the window behind others.
#pragma once

#include "gtk3/shell.hpp"

#include <optional>
#include <string>

namespace lv::gtk3 {

// Unminimises, shows and focuses the main window, with the token of the request being
// handled, if any (a token is good for one activation).
void present_main_window(Shell& shell);

} // namespace lv::gtk3

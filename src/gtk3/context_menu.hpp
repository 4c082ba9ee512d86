// The page's context menu, trimmed to what fits the one window (core/context_menu.hpp).
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_context_menu(Shell& shell);

} // namespace lv::gtk3

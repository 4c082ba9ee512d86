// The page's context menu, trimmed to what fits the one window (core/context_menu.hpp).
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void connect_context_menu(Shell& shell);

} // namespace lv::linux_shell

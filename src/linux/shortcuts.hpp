// The window's keyboard and mouse shortcuts, caught before the page sees them.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void connect_shortcuts(Shell& shell);

} // namespace lv::linux_shell

// The window's close requests and the view's close signal, wired to the core's lifecycle.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void connect_lifecycle_signals(Shell& shell);

} // namespace lv::linux_shell

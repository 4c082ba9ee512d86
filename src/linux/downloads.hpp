// Downloads of the web context, wired to the core's naming and end notification.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

// Must run once, when the context exists.
void connect_download_signals(Shell& shell);

} // namespace lv::linux_shell

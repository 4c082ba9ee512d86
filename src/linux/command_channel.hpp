// The command channel: POST ipc://localhost/<command> from the main window's pages.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void register_command_channel(Shell& shell);

} // namespace lv::linux_shell

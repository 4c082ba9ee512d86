// The command channel: POST ipc://localhost/<command> from the main window's pages.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void register_command_channel(Shell& shell);

} // namespace lv::gtk3

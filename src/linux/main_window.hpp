// The one window, `ana`: its web view, page script and policy callbacks.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

// Creates `ana` on the local start page, and shows it when asked to.
void create_main_window(Shell& shell, bool shown);

} // namespace lv::linux_shell

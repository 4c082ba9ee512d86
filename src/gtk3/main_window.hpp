// The one window, `ana`: its web view, page script and policy callbacks.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

// Creates `ana` on the local start page, and shows it when asked to.
void create_main_window(Shell& shell, bool shown);

} // namespace lv::gtk3

// Downloads of the web context, wired to the core's naming and end notification.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

// Must run once, when the context exists.
void connect_download_signals(Shell& shell);

} // namespace lv::gtk3

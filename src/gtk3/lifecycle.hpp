// The window's close requests and the view's close signal, wired to the core's lifecycle.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_lifecycle_signals(Shell& shell);

} // namespace lv::gtk3

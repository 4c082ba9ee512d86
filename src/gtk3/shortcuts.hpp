// The window's keyboard and mouse shortcuts, caught before the page sees them.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_shortcuts(Shell& shell);

} // namespace lv::gtk3

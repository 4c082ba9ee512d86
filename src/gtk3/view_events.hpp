// The view's signals that several modules hear, each connected once here and handed to the
// modules in a fixed order written in one place, not in the order of connect calls.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_view_events(Shell& shell);

} // namespace lv::gtk3

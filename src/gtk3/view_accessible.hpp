// What holds the focus when Tab leaves a page: the view, named for a screen reader.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void name_view_for_screen_readers(Shell& shell);

} // namespace lv::gtk3

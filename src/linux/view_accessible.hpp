// What holds the focus when Tab leaves a page: the view, named for a screen reader.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void name_view_for_screen_readers(Shell& shell);

} // namespace lv::linux_shell

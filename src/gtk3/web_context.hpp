// The web engine's context: where its data lives, its sandbox, and the shell's schemes.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

// Creates shell.context. Must run before the main view is made.
void create_web_context(Shell& shell);

} // namespace lv::gtk3

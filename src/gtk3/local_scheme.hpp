// Serves the embedded start page under the local origin (lvapp://localhost).
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void register_local_scheme(Shell& shell);

} // namespace lv::gtk3

// Serves the embedded start page under the local origin (lvapp://localhost).
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void register_local_scheme(Shell& shell);

} // namespace lv::linux_shell

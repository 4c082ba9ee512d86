// Keeps the main window's geometry in the data folder between runs (never visibility).
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

void restore_window_geometry(Shell& shell);
void track_window_geometry(Shell& shell);
void save_window_geometry(Shell& shell);

} // namespace lv::linux_shell

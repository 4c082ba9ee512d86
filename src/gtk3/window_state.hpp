// Keeps the main window's geometry in the data folder between runs (never visibility).
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void restore_window_geometry(Shell& shell);
void track_window_geometry(Shell& shell);
void save_window_geometry(Shell& shell);
// The close button, with the window's geometry as it is: window_close_requested.
CloseOutcome close_requested(Shell& shell);

} // namespace lv::gtk3

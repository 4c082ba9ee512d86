// The start function: facilities, Durum, the GTK application and its event loop.
#pragma once

namespace lv::gtk3 {

// Runs the program; returns the process's exit code.
int start(int argc, char** argv);

} // namespace lv::gtk3

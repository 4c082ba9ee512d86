// The start function: facilities, Durum, the GTK application and its event loop.
#pragma once

namespace lv::linux_shell {

// Runs the program; returns the process's exit code.
int start(int argc, char** argv);

} // namespace lv::linux_shell

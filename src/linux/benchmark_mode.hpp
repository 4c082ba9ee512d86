// The start-up benchmark's view of the program (bench/startup), test builds only: the
// moments the start page was loaded and first drawn, on standard output, and an action
// that opens an address the way a page's own navigation would.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

// True when LUMIVETA_BENCHMARK is set.
bool benchmark_requested();
void enable_benchmark(Shell& shell);

// Prints "load <µs>" when the view first finishes loading and then "frame <µs>", the
// first frame the page produced, both on the wall clock (µs since the epoch). The bare
// engine program reports through this same function.
void report_first_load(WebKitWebView* view);

} // namespace lv::linux_shell

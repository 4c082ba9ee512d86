// Work the first frame has no use for (the tray, the spelling dictionaries) waits until the
// first page has loaded, so that it does not take the cores the web process needs while the
// start page loads: start → load event 717 ms against 849 ms for the bare engine with the
// same settings in one interleaved run, 754 against 775 ms for the program before in
// another (bench/README.md).
#pragma once

#include "gtk3/shell.hpp"

#include <functional>

namespace lv::gtk3 {

// Runs `work` once the window's first load has ended (a page loaded, failed or its process
// gone; the start page counts once it has stayed a moment without handing over), or after
// a bound if it never does; at once when that moment has passed.
void after_first_load(std::function<void()> work);

// Starts the bound on the first load; before that load starts.
void watch_first_load(Shell& shell);

// Handed on by view_events until the first load is over: a load event, a failed load (every
// one, the company page's included), the page's process ended.
void first_load_see_load(Shell& shell, WebKitLoadEvent event);
void first_load_see_failure(Shell& shell);
void first_load_see_process_end(Shell& shell);

} // namespace lv::gtk3

// The engine settings that decide start time and memory: one place, so that the shell and
// the bare-engine benchmark (bench/startup) run with exactly the same ones. Measured with
// bench/startup/run; bench/README.md holds the figures behind each choice.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace lv::gtk3 {

// Whether this machine has a GPU render node that this user may open.
bool has_render_node();

// Picks the engine's renderer for this machine; true when it switched the engine's
// DMA-BUF renderer off. Call it first thing, before any thread starts: it may set an
// environment variable that the engine reads.
bool choose_renderer();

// Programs we start (opening an address outside) make their own renderer choice: call it
// for their launch context when choose_renderer() switched the renderer off.
void drop_renderer_choice(GAppLaunchContext* context);

// A new web context with the chosen settings around the given data manager.
WebKitWebContext* new_web_context(WebKitWebsiteDataManager* data);

} // namespace lv::gtk3

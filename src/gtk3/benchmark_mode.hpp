// The benchmarks' view of the program, test builds only. For the start-up benchmark
// (bench/startup): the moments the start page was loaded and first drawn, on standard
// output, and an action that opens an address the way a page's own navigation would. For
// the channel benchmark (bench/channel): an empty handler on the channel scheme.
#pragma once

#include "core/http_reply.hpp"
#include "gtk3/shell.hpp"

#include <optional>
#include <string_view>

namespace lv::gtk3 {

// True when LUMIVETA_BENCHMARK is set.
bool benchmark_requested();
void enable_benchmark(Shell& shell);

// Prints "load <µs>" when the view first finishes loading and then "frame <µs>", the
// first frame the page produced, both on the wall clock (µs since the epoch). The bare
// engine program reports through this same function.
void report_first_load(WebKitWebView* view);

// The channel benchmark's baseline, asked before the channel's gate: "<scheme>://localhost/"
// (the exact address, which names no command) is answered with null and nothing is run;
// every other address goes on to the gate. Warning: it must stay an answer without any
// effect, since the gate has not seen the caller.
std::optional<HttpReply> benchmark_probe_reply(std::string_view address,
                                               std::optional<std::string_view> origin);

} // namespace lv::gtk3

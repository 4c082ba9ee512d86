// A test build can run the program's own real-time waits faster: one factor from the
// environment multiplies every such wait where its timer is armed (the hang bounds, the retry
// pauses, the first-load bounds, the tray's looks, the start page's time-outs and countdown,
// the bridge's polling times), so that an end-to-end test that waits one out takes seconds.
// A release build never reads it; the real values are the ones the decisions return.
#pragma once

#include <chrono>
#include <string_view>

namespace lv {

// A plain decimal ("0.05", "1", ".5") above 0 and at most 1. Anything else (empty, a sign, an
// exponent, "inf", above 1) is 1: the real times.
double parse_time_scale(std::string_view text);

// `real` times `scale`, never below a millisecond.
std::chrono::milliseconds scaled(std::chrono::milliseconds real, double scale);

} // namespace lv

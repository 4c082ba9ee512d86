// What the find bar says about the matches the engine counted.
#pragma once

#include "core/texts.hpp"

#include <string>

namespace lv {

// The engine counts up to this many matches; past it, the bar says "more than".
inline constexpr unsigned max_counted_matches = 1000;

// The bar's words for `count` matches of a text that is not empty.
std::string match_count_text(const TextTable& texts, unsigned count);

} // namespace lv

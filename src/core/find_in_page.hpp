// The find bar: what its keys and buttons do, and what it says about the matches the
// engine counted.
#pragma once

#include "core/shortcuts.hpp"
#include "core/texts.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace lv {

// The engine counts up to this many matches; past it, the bar says "more than".
inline constexpr unsigned max_counted_matches = 1000;

// The bar's words for `count` matches of a text that is not empty.
std::string match_count_text(const TextTable& texts, unsigned count);

// What a find key does to the bar. Every step but `nothing` makes the bar first when there
// is none yet.
enum class FindStep {
    nothing,
    open_and_select, // open it with the keyboard in the entry, its text selected
    open_and_search, // open it and search for the entry's text again
    next,            // what the bar's next and previous buttons do (find_move)
    previous,
    close,
};

// find, find_next, find_previous and find_close, given whether the bar was made and is open;
// any other action does nothing here.
FindStep find_bar_key(WindowAction action, bool bar_exists, bool bar_open);

// What the bar's next or previous does with the engine's search.
enum class FindMove { nothing, search, search_next, search_previous };

// `text` is the entry's, `searched` the text of the engine's current search, if any. An
// empty entry moves nothing; a search that is not of the entry's text (the bar was closed,
// which ends it) starts again.
FindMove find_move(bool forward, std::string_view text, std::optional<std::string_view> searched);

} // namespace lv

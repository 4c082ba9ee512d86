#include "core/find_in_page.hpp"

namespace lv {
namespace {

std::string with_number(std::string_view text, unsigned number) {
    std::string out(text);
    const auto at = out.find("{}");
    return at == std::string::npos ? out : out.replace(at, 2, std::to_string(number));
}

} // namespace

std::string match_count_text(const TextTable& texts, unsigned count) {
    if (count == 0) {
        return std::string(texts[Text::find_no_match]);
    }
    if (count == 1) {
        return std::string(texts[Text::find_one_match]);
    }
    if (count > max_counted_matches) {
        return with_number(texts[Text::find_more_matches], max_counted_matches);
    }
    return with_number(texts[Text::find_matches], count);
}

FindStep find_bar_key(WindowAction action, bool bar_exists, bool bar_open) {
    switch (action) {
    case WindowAction::find:
        return FindStep::open_and_select;
    case WindowAction::find_next:
    case WindowAction::find_previous:
        // A closed bar has ended the engine's search: opening it starts the search again.
        if (!bar_exists || !bar_open) {
            return FindStep::open_and_search;
        }
        return action == WindowAction::find_next ? FindStep::next : FindStep::previous;
    case WindowAction::find_close:
        return bar_exists ? FindStep::close : FindStep::nothing;
    default:
        return FindStep::nothing;
    }
}

FindMove find_move(bool forward, std::string_view text, std::optional<std::string_view> searched) {
    if (text.empty()) {
        return FindMove::nothing;
    }
    // After the bar was closed the engine has no search to step through: start it again.
    if (!searched || *searched != text) {
        return FindMove::search;
    }
    return forward ? FindMove::search_next : FindMove::search_previous;
}

} // namespace lv

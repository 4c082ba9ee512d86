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

} // namespace lv

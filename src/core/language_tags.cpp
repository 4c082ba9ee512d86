#include "core/language_tags.hpp"

#include "text/ascii.hpp"

#include <algorithm>
#include <optional>

namespace lv {
namespace {

using text::all_of;
using text::is_ascii_alpha;
using text::is_ascii_digit;

// "tr_TR.UTF-8@euro" -> "tr-TR"; nothing for "C", "POSIX" or what is no locale name.
std::optional<std::string> tag_of(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    const auto underscore = name.find('_');
    const std::string_view language = name.substr(0, underscore);
    if (language.size() < 2 || language.size() > 8 || !all_of(language, is_ascii_alpha)) {
        return std::nullopt; // also "C"; "POSIX" is caught below
    }
    std::string tag = text::ascii_lower(language);
    if (tag == "posix") {
        return std::nullopt;
    }
    if (underscore != std::string_view::npos) {
        const std::string_view region = name.substr(underscore + 1);
        const bool letters = region.size() == 2 && all_of(region, is_ascii_alpha);
        const bool digits = region.size() == 3 && all_of(region, is_ascii_digit);
        if (letters || digits) {
            // Appended in two steps: "-" + string makes GCC 12 at -O3 report a bogus
            // -Wrestrict (remove with a compiler that no longer does).
            tag += '-';
            tag += text::ascii_upper(region);
        }
    }
    return tag;
}

} // namespace

std::vector<std::string> language_tags(std::span<const std::string_view> locale_names) {
    std::vector<std::string> tags;
    for (std::size_t i = 0; i < locale_names.size(); ++i) {
        auto tag = tag_of(locale_names[i]);
        if (!tag && i == 0) {
            tag = "en";
        }
        if (tag && std::find(tags.begin(), tags.end(), *tag) == tags.end()) {
            tags.push_back(*tag);
        }
    }
    if (tags.empty()) {
        tags.emplace_back("en");
    }
    return tags;
}

} // namespace lv

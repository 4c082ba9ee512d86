#include "core/allow_list.hpp"

#include <algorithm>

namespace lv {

bool pattern_matches(std::string_view pattern, std::string_view host) {
    if (pattern.starts_with("*.")) {
        const std::string_view suffix = pattern.substr(1); // ".domain"
        return host.size() > suffix.size() && host.ends_with(suffix);
    }
    return host == pattern;
}

bool matches_any_pattern(std::string_view host) {
    return std::any_of(izinli_patterns.begin(), izinli_patterns.end(),
                       [host](std::string_view pattern) { return pattern_matches(pattern, host); });
}

} // namespace lv

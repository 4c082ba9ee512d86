#include "core/allow_list.hpp"

#include "lumiveta/build_settings.hpp"

namespace lv {

const std::array<std::string, 5>& izinli_patterns() {
    static const std::array<std::string, 5> patterns{
        std::string(settings::company_domain),      "*." + std::string(settings::company_domain),
        std::string(settings::central_domain),      "*." + std::string(settings::central_domain),
        "*." + std::string(settings::cloud_domain),
    };
    return patterns;
}

bool pattern_matches(std::string_view pattern, std::string_view host) {
    if (pattern.starts_with("*.")) {
        const std::string_view suffix = pattern.substr(1); // ".domain"
        return host.size() > suffix.size() && host.ends_with(suffix);
    }
    return host == pattern;
}

bool matches_any_pattern(std::string_view host) {
    for (const auto& pattern : izinli_patterns()) {
        if (pattern_matches(pattern, host)) {
            return true;
        }
    }
    return false;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ascii_lower(a) == ascii_lower(b);
}

} // namespace lv

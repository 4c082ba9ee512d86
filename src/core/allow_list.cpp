/*
 * Decides whether a page's host is allowed. host_allowed lower-cases the host and lets a listed
 * test host through first; otherwise the host must hold no ':' and match some pattern, checked by
 * matches_any_pattern through pattern_matches.
 */
#include "core/allow_list.hpp"

#include "text/ascii.hpp"

#include <algorithm>

namespace lv {

bool pattern_matches(std::string_view pattern, std::string_view host) {
    if (pattern.starts_with("*.")) {
        const std::string_view suffix = pattern.substr(1); // ".domain"
        // The host must be longer than the suffix, so "*.d" rejects ".d" itself but takes "a.d" (3
        // bytes against 2).
        return host.size() > suffix.size() && host.ends_with(suffix);
    }
    return host == pattern;
}

bool matches_any_pattern(std::string_view host) {
    return std::any_of(izinli_patterns.begin(), izinli_patterns.end(),
                       [host](std::string_view pattern) { return pattern_matches(pattern, host); });
}

bool is_test_host(std::string_view host, std::span<const std::string> test_hosts) {
    const std::string lowered = text::ascii_lower(host);
    return std::find(test_hosts.begin(), test_hosts.end(), lowered) != test_hosts.end();
}

bool host_allowed(std::string_view host, std::span<const std::string> test_hosts) {
    const std::string lowered = text::ascii_lower(host);
    if (lowered.empty()) {
        return false;
    }
    // Test hosts are checked before the ':' rule, so a listed entry with a port still passes.
    if (is_test_host(lowered, test_hosts)) {
        return true;
    }
    return lowered.find(':') == std::string::npos && matches_any_pattern(lowered);
}

} // namespace lv

// The five allowed host patterns (IZINLI) and the rules that match hosts against them.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace lv {

// In order: company domain, its subdomains, central-service domain, its subdomains,
// subdomains of the cloud-workspace domain (the bare cloud domain is not allowed).
const std::array<std::string, 5>& izinli_patterns();

// An exact pattern equals the host; "*.d" matches a host longer than ".d" ending in ".d".
bool pattern_matches(std::string_view pattern, std::string_view host);
bool matches_any_pattern(std::string_view host);

// ASCII-only case folding: protocol text must not fold by the user's locale.
std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

} // namespace lv

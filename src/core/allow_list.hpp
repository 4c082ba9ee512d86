// The allowed host patterns (IZINLI) and the rule that matches hosts against them.
#pragma once

#include "lumiveta/build_settings.hpp"

#include <string_view>

namespace lv {

// In order: company domain, its subdomains, central-service domain, its subdomains,
// subdomains of the cloud-workspace domain (the bare cloud domain is not allowed).
inline constexpr auto& izinli_patterns = settings::izinli_patterns;

// An exact pattern equals the host; "*.d" matches a host longer than ".d" ending in ".d".
bool pattern_matches(std::string_view pattern, std::string_view host);
bool matches_any_pattern(std::string_view host);

} // namespace lv

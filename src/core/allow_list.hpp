// The allowed host patterns (IZINLI) and the allow-list rule that the bridge and the start
// page apply to a page's host; the shell's own address classification is built from it.
#pragma once

#include "lumiveta/build_settings.hpp"

#include <span>
#include <string>
#include <string_view>

namespace lv {

// In order: company domain, its subdomains, central-service domain, its subdomains,
// subdomains of the cloud-workspace domain (the bare cloud domain is not allowed).
inline constexpr auto& izinli_patterns = settings::izinli_patterns;

// An exact pattern equals the host; "*.d" matches a host longer than ".d" ending in ".d".
bool pattern_matches(std::string_view pattern, std::string_view host);
bool matches_any_pattern(std::string_view host);

// The host, lower-cased, equals an entry of the test-host list. Entries are compared as they
// are written, so only lower-case entries can match: the bridge and the start page compare
// the same way, and a page the window admits must be a page the bridge installs itself in.
bool is_test_host(std::string_view host, std::span<const std::string> test_hosts);

// The allow-list rule: the host, lower-cased, is not empty and either is a test host or
// holds no ':' and matches a pattern. tests/data/allow_list.json holds its cases, which the
// bridge's and the start page's script tests read too.
bool host_allowed(std::string_view host, std::span<const std::string> test_hosts);

} // namespace lv

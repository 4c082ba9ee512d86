// Which window and which calling page may run which command. The rules are written in
// capabilities/ and compiled into a table at build time (cmake/capabilities.py).
#pragma once

#include <span>
#include <string_view>

namespace lv {

enum class RuleEffect { allow, deny };

// Where a call comes from: the shell's own local origin, or an https page whose host
// matches a pattern ("d" or "*.d", matched with pattern_matches).
struct CallingContext {
    bool local = false;
    std::string_view host_pattern; // empty when local
};

struct AccessRule {
    std::string_view permission; // e.g. "allow-lv-bildir"
    std::string_view command;    // e.g. "lv_bildir"
    RuleEffect effect = RuleEffect::deny;
    std::string_view window; // an exact window label
    CallingContext context;
};

// The compiled table; defined in the generated access_rules_table.cpp.
std::span<const AccessRule> access_rules();

// Whether `origin` matches the context. `origin` is the serialised origin of the calling
// frame, from the request's Origin header (e.g. "https://acme.kelmar.example").
bool origin_matches(const CallingContext& context, std::string_view origin);

// True when some rule allows the command for this window and origin and no rule denies
// it. An empty or "null" origin, an unknown window and an unknown command are refused.
bool command_allowed(std::span<const AccessRule> rules, std::string_view window_label,
                     std::string_view origin, std::string_view command);
// The same against the compiled table.
bool command_allowed(std::string_view window_label, std::string_view origin,
                     std::string_view command);

} // namespace lv

#include "core/access_rules.hpp"

#include "core/allow_list.hpp"
#include "core/local_origin.hpp"
#include "text/ascii.hpp"
#include "url/url.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace lv {
namespace {

// What an Origin header can match: the shell's own local origin, or an https host.
struct Caller {
    bool local = false;
    std::string https_host; // ASCII lower case; empty when local
};

std::optional<Caller> read_origin(std::string_view origin) {
    // The engine writes Origin headers in printable ASCII (hosts in their ASCII form);
    // anything else, and the opaque origin "null", is no caller we admit.
    if (origin.empty() || origin == "null" || !text::all_of(origin, text::is_printable_ascii)) {
        return std::nullopt;
    }
    // Our own origin is compared exactly as the engine serialises it; no looser form.
    if (origin == local_origin()) {
        return Caller{true, {}};
    }
    const auto parsed = url::parse(origin);
    // Only https: a plain-http page could be replaced by anyone on the network. A port
    // or credentials make it a different origin from the company's site.
    if (!parsed || parsed->scheme != "https" || parsed->includes_credentials() || parsed->port ||
        !parsed->host) {
        return std::nullopt;
    }
    // An origin has no path, query or fragment; a text with them is not an origin.
    const bool bare_path =
        parsed->path.empty() || (parsed->path.size() == 1 && parsed->path[0].empty());
    if (parsed->has_opaque_path || !bare_path || parsed->query || parsed->fragment) {
        return std::nullopt;
    }
    std::string host = text::ascii_lower(*parsed->host);
    // "kelmar.example." reaches the same zone but is another origin to the engine. Only
    // DNS names can match a pattern: a literal '*' must not pass for the wildcard.
    const bool dns_name = text::all_of(host, [](int c) {
        return text::is_ascii_alphanumeric(c) || c == '-' || c == '.' || c == '_';
    });
    if (host.empty() || host.back() == '.' || !dns_name) {
        return std::nullopt;
    }
    return Caller{false, std::move(host)};
}

bool context_matches(const CallingContext& context, const Caller& caller) {
    if (context.local || caller.local) {
        return context.local && caller.local;
    }
    return !context.host_pattern.empty() &&
           pattern_matches(context.host_pattern, caller.https_host);
}

} // namespace

bool origin_matches(const CallingContext& context, std::string_view origin) {
    const auto caller = read_origin(origin);
    return caller && context_matches(context, *caller);
}

bool command_allowed(std::span<const AccessRule> rules, std::string_view window_label,
                     std::string_view origin, std::string_view command) {
    const auto caller = read_origin(origin);
    if (!caller) {
        return false;
    }
    bool allowed = false;
    for (const AccessRule& rule : rules) {
        if (rule.command != command || rule.window != window_label ||
            !context_matches(rule.context, *caller)) {
            continue;
        }
        if (rule.effect == RuleEffect::deny) {
            return false; // a deny wins over any allow
        }
        allowed = true;
    }
    return allowed;
}

bool command_allowed(std::string_view window_label, std::string_view origin,
                     std::string_view command) {
    return command_allowed(access_rules(), window_label, origin, command);
}

} // namespace lv

/*
 * Checks an address before the system opener gets it: only an address within the size limit that
 * parses as an absolute http or https URL with a host, or as a mailto or tel URL, passes, in the
 * parser's serialised form.
 */
#include "core/open_outside.hpp"

#include "url/url.hpp"

namespace lv {

std::optional<std::string> outside_address(std::string_view text) {
    if (text.size() > max_outside_address_bytes) {
        return std::nullopt;
    }
    const auto parsed = url::parse(text);
    if (!parsed) {
        return std::nullopt;
    }
    const std::string& scheme = parsed->scheme;
    // A web scheme without a host is refused; mailto and tel need no host.
    const bool web = (scheme == "http" || scheme == "https") && parsed->host.has_value();
    if (!web && scheme != "mailto" && scheme != "tel") {
        return std::nullopt;
    }
    return parsed->href();
}

Result<void> open_outside(Desktop& desktop, std::string_view text) {
    const auto address = outside_address(text);
    if (!address) {
        return fail(std::string(cannot_open_text));
    }
    return desktop.open_with_default(*address);
}

} // namespace lv

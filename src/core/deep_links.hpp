// Links of the product's own scheme: which are accepted, what a sign-in return link
// leaves behind, and how links from the desktop reach the page in the main window.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

inline constexpr std::size_t max_link_bytes = 2000;
inline constexpr std::string_view link_scheme = "lumiveta";
inline constexpr std::string_view sign_in_host = "giris";
inline constexpr std::string_view shortcut_host = "kisayol";

enum class LinkKind { sign_in, shortcut };

struct AcceptedLink {
    LinkKind kind;
    std::string canonical; // the parser's serialisation: the only text used from here on
    bool operator==(const AcceptedLink&) const = default;
};

// At most max_link_bytes, an absolute URL of the scheme, and a host that is exactly
// "giris" or "kisayol" (the parser keeps the case of this scheme's hosts).
std::optional<AcceptedLink> check_link(std::string_view text);

// Whether a start argument is a link at all, before any check: options begin with '-',
// and only what parses as an absolute URL is a link; anything else is a stray word.
bool is_link_argument(std::string_view argument);

// The links present at start: the last accepted sign-in return link becomes the pending
// launch address. Nothing is shown and nothing reaches a page.
void take_links_at_start(Durum& durum, std::span<const std::string> links);

// A new-link event's payload: a JSON array of texts that all parse as absolute URLs, with
// nothing but white space after it. Anything else is no event at all.
std::optional<std::vector<std::string>> read_new_link_payload(std::string_view payload);

// The payload that carries these links as one new-link event.
std::string new_link_payload(std::span<const std::string> links);

// One new-link event. Every accepted link, in order, brings the window forward and is
// delivered to the page; a sign-in return link also becomes the pending launch address.
// Refused links, and a malformed payload, leave everything untouched.
void handle_new_links(Desktop& desktop, Durum& durum, std::string_view payload);

} // namespace lv

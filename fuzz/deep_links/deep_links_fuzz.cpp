// libFuzzer target: the links of the product's own scheme. The input is read as a link, as
// a new-link event's payload, and (split at NUL bytes) as the links a second launch hands
// over. Checked:
//  - an accepted link came in at most max_link_bytes, and its canonical text is ASCII,
//    parses back to itself with the lumiveta scheme and the host its kind names, and is
//    accepted again as the same link whenever it still fits;
//  - a payload that passes is a list of absolute URLs that survives new_link_payload and
//    back unchanged; the payload built from any links is a JSON array of as many texts;
//  - handling an event delivers, and brings the window forward for, only accepted links:
//    each delivery script is one ASCII line calling the page hook with a lumiveta link;
//    a pending launch address it leaves is a sign-in link; a payload that does not pass
//    leaves everything untouched.
#include "common/check.hpp"
#include "core/deep_links.hpp"
#include "core/durum.hpp"
#include "core/page_event.hpp"
#include "fake_desktop.hpp"
#include "url/url.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using lv::fuzz::require;

// The page the window shows while links arrive: the start page.
constexpr std::string_view shown_origin = "lvapp://localhost";

bool is_ascii_line(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            return false;
        }
    }
    return true;
}

// The link a delivery script hands to the page, read back out of the script.
std::optional<lv::url::Url> delivered_link(std::string_view script) {
    const std::string guard = lv::guarded_page_event_script("", shown_origin);
    const std::string prefix = guard.substr(0, guard.find("\"{"));
    if (!script.starts_with(prefix) || !script.ends_with(')')) {
        return std::nullopt;
    }
    // One string literal, whose text the page parses into the data.
    const auto text = nlohmann::json::parse(
        script.substr(prefix.size(), script.size() - prefix.size() - 1), nullptr, false);
    if (!text.is_string()) {
        return std::nullopt;
    }
    const auto data = nlohmann::json::parse(text.get<std::string>(), nullptr, false);
    if (!data.is_object() || data.size() != 1 || !data.contains("url") ||
        !data["url"].is_string()) {
        return std::nullopt;
    }
    return lv::url::parse(data["url"].get<std::string>());
}

void check_accepted(std::string_view input, const lv::AcceptedLink& link) {
    require(input.size() <= lv::max_link_bytes, "an accepted link is within the limit", input);
    require(is_ascii_line(link.canonical), "the canonical link is ASCII", input, link.canonical);
    const auto parsed = lv::url::parse(link.canonical);
    require(parsed && parsed->href() == link.canonical, "the canonical link is serialised", input,
            link.canonical);
    require(parsed->scheme == lv::link_scheme, "an accepted link has the lumiveta scheme", input,
            link.canonical);
    const std::string_view host =
        link.kind == lv::LinkKind::sign_in ? lv::sign_in_host : lv::shortcut_host;
    require(parsed->host == host, "an accepted link's host names its kind", input, link.canonical);
    if (link.canonical.size() <= lv::max_link_bytes) {
        require(lv::check_link(link.canonical) == link, "the canonical link is accepted again",
                input, link.canonical);
    }
}

void check_payload(std::string_view input) {
    const auto addresses = lv::read_new_link_payload(input);
    if (addresses) {
        for (const auto& address : *addresses) {
            require(lv::text::is_valid_utf8(address) && lv::url::parse(address),
                    "a payload that passes holds only absolute URLs", input, address);
        }
        require(lv::read_new_link_payload(lv::new_link_payload(*addresses)) == addresses,
                "a payload survives writing and reading", input);
    }

    std::vector<std::string> links;
    for (std::size_t start = 0; start <= input.size();) {
        const auto end = std::min(input.find('\0', start), input.size());
        links.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const std::string written = lv::new_link_payload(links);
    const auto array = nlohmann::json::parse(written, nullptr, false);
    require(array.is_array() && array.size() == links.size(),
            "a written payload is an array of every link", input, written);
    for (std::size_t i = 0; i < links.size(); ++i) {
        require(array[i].is_string(), "a written link is a text", input, written);
        if (lv::text::is_valid_utf8(links[i])) {
            require(array[i] == links[i], "a valid link is written unchanged", input, written);
        }
    }
}

void check_event(std::string_view input) {
    lv::testing::FakeDesktop desktop;
    lv::Durum durum;
    durum.bridged_page.set(std::string(shown_origin)); // links are handed over at once
    lv::handle_new_links(desktop, durum, input);
    const auto pending = durum.pending_launch_address.get();
    if (!lv::read_new_link_payload(input)) {
        require(desktop.scripts.empty() && desktop.forwards == 0 && !pending,
                "a payload that does not pass changes nothing", input);
    }
    require(desktop.forwards == static_cast<int>(desktop.scripts.size()),
            "the window comes forward once per delivered link", input);
    require(desktop.notifications.empty() && desktop.opened.empty() &&
                desktop.navigations.empty() && desktop.windows_created.empty(),
            "a link event shows, opens and navigates nothing", input);
    for (const auto& script : desktop.scripts) {
        require(is_ascii_line(script), "a delivery script is one ASCII line", input, script);
        const auto link = delivered_link(script);
        require(link && link->scheme == lv::link_scheme &&
                    (link->host == lv::sign_in_host || link->host == lv::shortcut_host),
                "only lumiveta links reach the page", input, script);
    }
    if (pending) {
        const auto link = lv::url::parse(*pending);
        require(link && link->href() == *pending && link->scheme == lv::link_scheme &&
                    link->host == lv::sign_in_host,
                "the pending launch address is a sign-in link", input, *pending);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto accepted = lv::check_link(input)) {
        check_accepted(input, *accepted);
    }
    check_payload(input);
    check_event(input);
    return 0;
}

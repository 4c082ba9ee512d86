#include "core/deep_links.hpp"

#include "core/page_event.hpp"
#include "url/url.hpp"

#include <nlohmann/json.hpp>

namespace lv {

std::optional<AcceptedLink> check_link(std::string_view text) {
    if (text.size() > max_link_bytes) {
        return std::nullopt;
    }
    const auto parsed = url::parse(text);
    if (!parsed || parsed->scheme != link_scheme || !parsed->host) {
        return std::nullopt;
    }
    // Byte for byte: a host written in capitals is another host.
    if (*parsed->host == sign_in_host) {
        return AcceptedLink{LinkKind::sign_in, parsed->href()};
    }
    if (*parsed->host == shortcut_host) {
        return AcceptedLink{LinkKind::shortcut, parsed->href()};
    }
    return std::nullopt;
}

bool is_link_argument(std::string_view argument) {
    return !argument.starts_with('-') && url::parse(argument).has_value();
}

void take_links_at_start(Durum& durum, std::span<const std::string> links) {
    for (const auto& link : links) {
        if (auto accepted = check_link(link); accepted && accepted->kind == LinkKind::sign_in) {
            durum.pending_launch_address.set(std::move(accepted->canonical));
        }
    }
}

std::optional<std::vector<std::string>> read_new_link_payload(std::string_view payload) {
    // No exceptions: a malformed payload (invalid UTF-8 included) is simply discarded.
    const auto json = nlohmann::json::parse(payload, nullptr, false);
    if (!json.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> addresses;
    addresses.reserve(json.size());
    for (const auto& element : json) {
        if (!element.is_string() || !url::parse(element.get_ref<const std::string&>())) {
            return std::nullopt; // one bad element spoils the whole event
        }
        addresses.push_back(element.get<std::string>());
    }
    return addresses;
}

std::string new_link_payload(std::span<const std::string> links) {
    // Start arguments are bytes; a stray byte becomes U+FFFD, as the URL parser reads it.
    auto array = nlohmann::json::array();
    for (const auto& link : links) {
        array.push_back(link);
    }
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void handle_new_links(Desktop& desktop, Durum& durum, std::string_view payload) {
    const auto addresses = read_new_link_payload(payload);
    if (!addresses) {
        return;
    }
    for (const auto& address : *addresses) {
        auto accepted = check_link(address);
        if (!accepted) {
            continue; // not even the window comes forward for it
        }
        if (accepted->kind == LinkKind::sign_in) {
            durum.pending_launch_address.set(accepted->canonical);
        }
        desktop.bring_main_window_forward();
        deliver_to_page(desktop, durum, accepted->canonical);
    }
}

} // namespace lv

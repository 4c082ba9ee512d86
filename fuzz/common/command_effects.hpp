// What running one command may leave behind on the desktop seam and in the state record,
// checked the same way whether the command was called directly or through the channel.
#pragma once

#include "common/check.hpp"
#include "core/commands.hpp"
#include "core/notification_text.hpp"
#include "fake_desktop.hpp"
#include "text/unicode.hpp"
#include "url/url.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <string_view>

namespace lv::fuzz {

// Valid UTF-8 of at most `limit` characters, none of them a control character, and no
// white space in front (the cut may leave some at the end).
inline bool is_clean(std::string_view text, std::size_t limit) {
    if (!text::is_valid_utf8(text)) {
        return false;
    }
    const std::u32string chars = text::decode_utf8(text);
    return chars.size() <= limit && (chars.empty() || !text::is_white_space(chars.front())) &&
           std::none_of(chars.begin(), chars.end(), text::is_control_character);
}

// Nothing but lv_bildir shows a notification, and only one, with a title and a body that are
// clean and within their limits; nothing but lv_disac opens anything, and only an http(s)
// address with a host, or a mailto: or tel: address. No command touches the window, the
// page, the tray or the pending launch address.
inline void check_command_effects(std::string_view input, std::string_view command,
                                  const testing::FakeDesktop& desktop,
                                  const std::optional<std::string>& launch_before,
                                  const Durum& durum) {
    require(desktop.notifications.empty() ||
                (command == "lv_bildir" && desktop.notifications.size() == 1),
            "only lv_bildir notifies, once", input, std::string(command));
    for (const auto& shown : desktop.notifications) {
        require(!shown.title.empty() && is_clean(shown.title, max_notification_title_chars),
                "a notification title is clean", input, shown.title);
        if (shown.body) {
            require(!shown.body->empty() && is_clean(*shown.body, max_notification_body_chars),
                    "a notification body is clean and not empty", input, *shown.body);
        }
    }
    require(desktop.opened.empty() || (command == "lv_disac" && desktop.opened.size() == 1),
            "only lv_disac opens, once", input, std::string(command));
    for (const auto& address : desktop.opened) {
        const auto parsed = url::parse(address);
        require(parsed && parsed->href() == address, "the opener gets a serialised URL", input,
                address);
        const bool web =
            (parsed->scheme == "http" || parsed->scheme == "https") && parsed->host.has_value();
        require(web || parsed->scheme == "mailto" || parsed->scheme == "tel",
                "the opener gets only web, mail and phone addresses", input, address);
    }
    require(desktop.navigations.empty() && desktop.scripts.empty() &&
                desktop.windows_created.empty() && desktop.hides == 0 && desktop.forwards == 0 &&
                desktop.trays_built == 0 && desktop.loop_ends == 0 && desktop.tray_marks.empty(),
            "a command touches no window, page or tray", input, std::string(command));
    require(durum.pending_launch_address.get() == launch_before && !durum.quitting,
            "a command changes no state", input, std::string(command));
}

// An answer is valid UTF-8; a success is one JSON value.
inline void check_answer(std::string_view input, const CommandAnswer& answer) {
    if (!answer) {
        require(text::is_valid_utf8(answer.error()), "an error text is valid UTF-8", input,
                answer.error());
        return;
    }
    require(text::is_valid_utf8(*answer), "an answer is valid UTF-8", input, *answer);
    require(nlohmann::json::accept(*answer), "an answer is JSON", input, *answer);
}

} // namespace lv::fuzz

#include "core/page_event.hpp"

#include "core/address_class.hpp"
#include "core/local_origin.hpp"
#include "text/utf8.hpp"

#include <nlohmann/json.hpp>

namespace lv {
namespace {

// JSON lets U+2028 and U+2029 stand raw inside strings, but JavaScript engines before
// ES2019 end a string literal at them; as \u escapes they mean the same in both.
std::string escape_line_separators(const std::string& json) {
    constexpr std::string_view line_separator = "\xE2\x80\xA8";
    constexpr std::string_view paragraph_separator = "\xE2\x80\xA9";
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size();) {
        const std::string_view rest = std::string_view(json).substr(i);
        if (rest.starts_with(line_separator)) {
            out += "\\u2028";
            i += line_separator.size();
        } else if (rest.starts_with(paragraph_separator)) {
            out += "\\u2029";
            i += paragraph_separator.size();
        } else {
            out += json[i++];
        }
    }
    return out;
}

// A JSON text as a script literal. Indent -1 writes no spaces; the handler is only a
// second guard, the text was made valid before.
std::string script_literal(const nlohmann::json& value) {
    return escape_line_separators(
        value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Warning: an event's data reaches the page as a string that the bridge parses, never as an
// object literal, where a "__proto__" member would set the data's prototype instead of
// being one of its members.
std::string data_text_literal(std::string_view data_json) {
    return script_literal(text::to_valid_utf8(data_json));
}

// Warning: location is unforgeable, so a page that replaced the one the shell knew of
// gets nothing, whatever it defined.
std::string origin_guard(std::string_view origin) {
    return "if(location.protocol+'//'+location.host===" +
           script_literal(text::to_valid_utf8(origin)) + ")";
}

void hand_over(Desktop& desktop, std::string_view address, std::string_view origin) {
    desktop.evaluate_in_main_window(guarded_page_event_script(address, origin));
}

} // namespace

std::string page_event_script(std::string_view address) {
    // The address may come from outside the program: a stray byte must neither throw nor
    // reach the page. Replaced as every other outside text is (WHATWG UTF-8 decoding).
    const nlohmann::json data = {{"url", text::to_valid_utf8(address)}};
    return "window.__lvOlay&&window.__lvOlay('App','appUrlOpen'," +
           data_text_literal(data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
           ")";
}

std::optional<std::string> bridged_origin(const url::Url& address,
                                          std::span<const std::string> test_hosts) {
    // The start page has the bridge too: it is the one admitted page beside the company's.
    const bool start_page = address.scheme == settings::local_scheme && address.host == local_host;
    if (!start_page && !is_company_page(address, test_hosts)) {
        return std::nullopt;
    }
    return address.protocol() + "//" + address.host_text();
}

std::string guarded_page_event_script(std::string_view address, std::string_view origin) {
    return origin_guard(origin) + page_event_script(address);
}

std::string guarded_hook_script(std::string_view plugin, std::string_view event,
                                std::string_view data_json, std::string_view origin) {
    return origin_guard(origin) + "window.__lvOlay&&window.__lvOlay(" +
           script_literal(std::string(plugin)) + "," + script_literal(std::string(event)) + "," +
           data_text_literal(data_json) + ")";
}

void page_shown(Durum& durum, const std::optional<url::Url>& address) {
    durum.bridged_page.set(address ? bridged_origin(*address, durum.test_hosts) : std::nullopt);
}

void page_lost(Durum& durum) {
    durum.bridged_page.set(std::nullopt);
}

void page_loaded(Desktop& desktop, Durum& durum) {
    const auto origin = durum.bridged_page.get();
    if (!origin) {
        return;
    }
    const auto waiting = durum.waiting_page_events.get();
    durum.waiting_page_events.set({});
    for (const auto& address : waiting) {
        hand_over(desktop, address, *origin);
    }
}

void deliver_to_page(Desktop& desktop, Durum& durum, std::string_view address) {
    if (const auto origin = durum.bridged_page.get()) {
        hand_over(desktop, address, *origin);
        return;
    }
    auto waiting = durum.waiting_page_events.get();
    if (waiting.size() == max_waiting_page_events) {
        waiting.erase(waiting.begin());
    }
    waiting.emplace_back(address);
    durum.waiting_page_events.set(std::move(waiting));
}

} // namespace lv

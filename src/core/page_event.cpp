#include "core/page_event.hpp"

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

} // namespace

std::string page_event_script(std::string_view address) {
    // The address may come from outside the program: a stray byte must neither throw nor
    // reach the page. Replaced as every other outside text is (WHATWG UTF-8 decoding).
    const nlohmann::json data = {{"url", text::to_valid_utf8(address)}};
    // Indent -1 writes no spaces; the handler is only a second guard.
    const std::string json =
        escape_line_separators(data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return "window.__lvOlay&&window.__lvOlay('App','appUrlOpen'," + json + ")";
}

void deliver_to_page(Desktop& desktop, std::string_view address) {
    desktop.evaluate_in_main_window(page_event_script(address));
}

} // namespace lv

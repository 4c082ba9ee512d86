/*
 * Cleans text a page supplies for a notification and prepares the body for the notification
 * server: the text is decoded to Unicode scalar values, control characters become spaces, white
 * space is trimmed from both ends, the count is capped, and the result is encoded back to UTF-8; a
 * body for a server that reads markup has its three markup characters escaped.
 */
#include "core/notification_text.hpp"

#include "text/utf8.hpp"

#include <algorithm>

namespace lv {

using text::append_utf8;
using text::decode_utf8;

std::string clean_notification_text(std::string_view text, std::size_t max_chars) {
    auto chars = decode_utf8(text);
    // A control character becomes a space rather than vanishing, so words it separated stay apart;
    // any at the ends are trimmed next.
    std::replace_if(chars.begin(), chars.end(), is_control_character, U' ');
    const char32_t* begin = chars.data();
    const char32_t* end = chars.data() + chars.size();
    while (begin != end && is_white_space(*begin)) {
        ++begin;
    }
    while (end != begin && is_white_space(*(end - 1))) {
        --end;
    }
    // The cap comes after trimming, so a cut can end on a space: "ab cd" with max_chars 3 gives
    // "ab ".
    if (static_cast<std::size_t>(end - begin) > max_chars) {
        end = begin + max_chars;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(end - begin));
    for (const char32_t* p = begin; p != end; ++p) {
        append_utf8(out, *p);
    }
    return out;
}

std::string escape_body_markup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string body_for_server(std::string_view body, bool server_reads_markup) {
    return server_reads_markup ? escape_body_markup(body) : std::string(body);
}

} // namespace lv

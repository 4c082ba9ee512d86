// libFuzzer target: the cleaning of page-supplied notification texts. For arbitrary bytes
// and each limit (the title's, the body's, and one taken from the input):
//  - the result is valid UTF-8 with no control character, at most the limit in Unicode
//    scalar values, and does not begin with white space;
//  - it is the start of the text cleaned without a limit, which has no white space at
//    either end, and it is all of it when that fits the limit;
//  - cleaning the result again changes nothing but white space the cut left at its end.
#include "common/check.hpp"
#include "core/notification_text.hpp"
#include "text/unicode.hpp"
#include "text/utf8.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

using lv::fuzz::require;

constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

void check_clean(std::string_view input, const std::string& out, std::size_t limit,
                 const std::string& full) {
    require(lv::text::is_valid_utf8(out), "the cleaned text is valid UTF-8", input, out);
    const std::u32string chars = lv::text::decode_utf8(out);
    require(chars.size() <= limit, "the cleaned text is within its limit", input, out);
    for (const char32_t c : chars) {
        require(!lv::text::is_control_character(c), "the cleaned text holds no control character",
                input, out);
    }
    require(chars.empty() || !lv::text::is_white_space(chars.front()),
            "the cleaned text begins with no white space", input, out);
    require(full.starts_with(out), "the cut text is the start of the whole cleaned text", input,
            out + "  of  " + full);
    require(lv::fuzz::scalar_count(full) <= limit ? out == full : chars.size() == limit,
            "the cut keeps exactly the limit", input, out);

    const std::string again = lv::clean_notification_text(out, limit);
    std::u32string trimmed = chars;
    while (!trimmed.empty() && lv::text::is_white_space(trimmed.back())) {
        trimmed.pop_back();
    }
    std::string expected;
    for (const char32_t c : trimmed) {
        lv::text::append_utf8(expected, c);
    }
    require(again == expected, "cleaning twice only trims the end", input, again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string full = lv::clean_notification_text(input, unlimited);
    const std::u32string full_chars = lv::text::decode_utf8(full);
    require(full_chars.empty() || (!lv::text::is_white_space(full_chars.front()) &&
                                   !lv::text::is_white_space(full_chars.back())),
            "the whole cleaned text has no white space at either end", input, full);
    require(full_chars.size() <= lv::text::decode_utf8(input).size(), "cleaning adds no characters",
            input, full);

    const std::size_t from_input = size == 0 ? 0 : data[0] % 16;
    for (const std::size_t limit :
         {lv::max_notification_title_chars, lv::max_notification_body_chars, from_input}) {
        check_clean(input, lv::clean_notification_text(input, limit), limit, full);
    }
    return 0;
}

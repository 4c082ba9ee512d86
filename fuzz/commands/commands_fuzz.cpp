// libFuzzer target: the native commands' argument decoding. The first byte chooses a
// command (or a name that is none, taken from the input), the second the state around it
// (a pending launch address, an opener that fails, a company page shown); the rest is the
// request body. Checked:
//  - every answer and error is valid UTF-8, every success one JSON value, and each
//    command's success has its documented form;
//  - a body that is JSON but neither an object nor null is refused by every command; lone
//    surrogate escapes in it read as U+FFFD, and nothing else of it changes;
//  - lv_bildir succeeds exactly when both members are texts and not both empty once
//    cleaned (and an id, if any, is text), and then shows exactly the cleaned texts, with
//    the id and data for a click only when a page is shown;
//  - side effects stay within what each command may do (common/command_effects.hpp).
#include "common/check.hpp"
#include "common/command_effects.hpp"
#include "core/commands.hpp"
#include "core/durum.hpp"
#include "fake_desktop.hpp"
#include "lumiveta/build_settings.hpp"
#include "text/json_surrogates.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using Json = nlohmann::json;
using lv::fuzz::require;

constexpr std::string_view bridged_origin = "https://www.kelmar.example";

// A notification keeps a page's id and data only with a page shown to hand them back to,
// and then exactly those two, in the click event.
void check_page_data(std::string_view input, const Json& body,
                     const std::optional<lv::PageNotification>& page, bool bridged) {
    const bool with_id = body.contains("kimlik");
    require(page.has_value() == (with_id && bridged), "click data only with an id and a page",
            input);
    if (!page) {
        return;
    }
    const Json event = Json::parse(page->event);
    // As written to JSON and read back: a number beyond double's range is null there.
    const Json data = body.contains("veri") ? Json::parse(body["veri"].dump()) : Json();
    require(page->origin == bridged_origin && event.size() == 2 && event["actionId"] == "tap" &&
                event["notification"].size() == 2 && event["notification"]["data"] == data &&
                event["notification"]["id"].is_string(),
            "the click event carries the id and data only, for the page shown", input, page->event);
}

void check_bildir(std::string_view input, const Json& body, const lv::CommandAnswer& answer,
                  const lv::testing::FakeDesktop& desktop, bool bridged) {
    const bool texts = body.is_object() && body.contains("baslik") && body["baslik"].is_string() &&
                       body.contains("metin") && body["metin"].is_string();
    if (!texts) {
        require(!answer, "lv_bildir without two texts fails", input);
        return;
    }
    const std::string title = lv::clean_notification_text(body["baslik"].get<std::string>(),
                                                          lv::max_notification_title_chars);
    const std::string text = lv::clean_notification_text(body["metin"].get<std::string>(),
                                                         lv::max_notification_body_chars);
    if (title.empty() && text.empty()) {
        require(!answer && answer.error() == lv::empty_notification_text &&
                    desktop.notifications.empty(),
                "two empty texts show nothing", input);
        return;
    }
    if (body.contains("kimlik") && !body["kimlik"].is_string()) {
        require(!answer && desktop.notifications.empty(), "an id that is no text is refused",
                input);
        return;
    }
    require(answer && *answer == "null" && desktop.notifications.size() == 1,
            "lv_bildir shows one notification and answers null", input);
    const auto& shown = desktop.notifications.front();
    require(shown.title == (title.empty() ? std::string(lv::settings::product_name) : title),
            "the title is the cleaned title", input, shown.title);
    require(shown.body == (text.empty() ? std::nullopt : std::optional<std::string>(text)),
            "the body is the cleaned body", input);
    check_page_data(input, body, shown.page, bridged);
}

void check_success(std::string_view input, std::string_view command,
                   const lv::CommandAnswer& answer, const std::optional<std::string>& launch) {
    const Json value = Json::parse(*answer);
    if (command == "lv_bilgi") {
        require(value == Json{{"surum", lv::settings::version}, {"isletim", lv::settings::os_word}},
                "lv_bilgi answers its two members", input, *answer);
    } else if (command == "lv_acilis_url") {
        require(launch ? value == Json(*launch) : value.is_null(),
                "lv_acilis_url answers the pending address", input, *answer);
    } else if (command.starts_with("lv_bildirim_izin")) {
        require(value == "granted", "permission is granted", input, *answer);
    } else {
        require(value.is_null(), "the other commands answer null", input, *answer);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t choice = data[0] % (lv::command_table.size() + 1);
    const bool unknown = choice == lv::command_table.size();
    std::string_view body = input.substr(2);
    std::string name;
    if (unknown) {
        // The name runs to the first NUL; the body follows it.
        const auto end = body.find('\0');
        name = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    } else {
        name = lv::command_table[choice].name;
    }

    lv::testing::FakeDesktop desktop;
    if ((data[1] & 1) != 0) {
        desktop.opener_error = "opener failed";
    }
    lv::Durum durum;
    std::optional<std::string> launch;
    if ((data[1] & 2) != 0) {
        launch = "lumiveta://giris?h=a&kod=1";
        durum.pending_launch_address.set(launch);
    }

    const bool bridged = (data[1] & 4) != 0;
    if (bridged) {
        durum.bridged_page.set(std::string(bridged_origin));
    }

    const lv::CommandAnswer answer = lv::run_command(name, body, desktop, durum);
    lv::fuzz::check_answer(input, answer);
    lv::fuzz::check_command_effects(input, name, desktop, launch, durum);

    if (!lv::is_command(name)) {
        require(!answer && answer.error() == lv::unknown_command_text(name),
                "a name that is no command is refused by name", input, name);
        for (const char c : answer.error()) {
            require(c >= 0x20 && c < 0x7F, "the refusal shows the name as printable ASCII", input,
                    answer.error());
        }
        return 0;
    }
    // The body as the commands read it: lone surrogate escapes become U+FFFD, in place; a
    // text the JSON reader accepted as it was reads the same.
    const std::string read = lv::text::replace_lone_surrogate_escapes(body);
    require(read.size() == body.size(), "reading lone surrogates keeps the length", input);
    const Json parsed = Json::parse(read, nullptr, false);
    const Json as_sent = Json::parse(body, nullptr, false);
    if (!as_sent.is_discarded()) {
        require(parsed == as_sent, "JSON read as it was reads the same", input, read);
    }
    if (!parsed.is_discarded() && !parsed.is_object() && !parsed.is_null()) {
        require(!answer, "a body that is no argument object is refused", input, name);
    }
    if (name == "lv_bildir") {
        check_bildir(input, parsed.is_discarded() ? Json() : parsed, answer, desktop, bridged);
    }
    if (name == "lv_disac" && !answer && !desktop.opened.empty()) {
        require(!desktop.opener_error.empty() && answer.error() == desktop.opener_error,
                "a failed opening answers the opener's own error", input, answer.error());
    }
    if (answer) {
        check_success(input, name, answer, launch);
    }
    return 0;
}

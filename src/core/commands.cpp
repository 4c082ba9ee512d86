#include "core/commands.hpp"

#include "core/notification_text.hpp"
#include "core/open_outside.hpp"
#include "lumiveta/build_settings.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

namespace lv {
namespace {

using Json = nlohmann::json;

CommandAnswer answer(const Json& value) {
    // Replacing invalid UTF-8 keeps dump() from throwing on a string the page never checked.
    return {true, value.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

CommandAnswer failure(std::string_view text) {
    return {false, to_valid_utf8(text)};
}

// The name as it may appear inside an error text: printable ASCII only, and short.
std::string shown_name(std::string_view name) {
    constexpr std::size_t max_shown = 64;
    std::string out;
    for (const char c : name.substr(0, max_shown)) {
        out.push_back(c > ' ' && c < 0x7F ? c : '?');
    }
    if (name.size() > max_shown) {
        out += "...";
    }
    return out;
}

std::string argument_error(std::string_view command, std::string_view member,
                           std::string_view reason) {
    return "invalid args `" + std::string(member) + "` for command `" + std::string(command) +
           "`: " + std::string(reason);
}

bool only_white_space(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// The request body read as the argument object, or the reason it cannot be.
struct Arguments {
    Json object = Json::object();
    std::optional<std::string> problem;
};

Arguments read_arguments(std::string_view body) {
    if (only_white_space(body)) {
        return {};
    }
    Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        return {Json::object(), "the request body is not valid JSON"};
    }
    if (parsed.is_null()) {
        return {};
    }
    if (!parsed.is_object()) {
        return {Json::object(), std::string("the request body is a JSON ") + parsed.type_name() +
                                    ", not an object"};
    }
    return {std::move(parsed), std::nullopt};
}

// A required string member, or the argument error naming it.
struct StringArgument {
    std::string value;
    std::optional<std::string> error;
};

StringArgument string_argument(std::string_view command, const Arguments& args,
                               std::string_view member) {
    if (args.problem) {
        return {{}, argument_error(command, member, *args.problem)};
    }
    const auto found = args.object.find(member);
    if (found == args.object.end()) {
        return {{}, argument_error(command, member, "missing required key " + std::string(member))};
    }
    if (!found->is_string()) {
        return {{},
                argument_error(command, member,
                               std::string("expected a string, found ") + found->type_name())};
    }
    return {found->get<std::string>(), std::nullopt};
}

CommandAnswer bilgi() {
    return answer(Json{{"surum", settings::version}, {"isletim", settings::os_word}});
}

CommandAnswer acilis_url(Durum& durum) {
    const std::optional<std::string> address = durum.pending_launch_address.get();
    return answer(address ? Json(*address) : Json(nullptr));
}

CommandAnswer bildir(const Arguments& args, Desktop& desktop) {
    constexpr std::string_view command = "lv_bildir";
    auto baslik = string_argument(command, args, "baslik");
    if (baslik.error) {
        return failure(*baslik.error);
    }
    auto metin = string_argument(command, args, "metin");
    if (metin.error) {
        return failure(*metin.error);
    }
    std::string title = clean_notification_text(baslik.value, max_notification_title_chars);
    const std::string body = clean_notification_text(metin.value, max_notification_body_chars);
    if (title.empty() && body.empty()) {
        return failure(empty_notification_text);
    }
    if (title.empty()) {
        title = settings::product_name;
    }
    desktop.notify(title, body.empty() ? std::nullopt : std::optional<std::string_view>(body));
    return answer(nullptr);
}

CommandAnswer disac(const Arguments& args, Desktop& desktop) {
    auto url = string_argument("lv_disac", args, "url");
    if (url.error) {
        return failure(*url.error);
    }
    if (const auto error = open_outside(desktop, url.value)) {
        return failure(*error);
    }
    return answer(nullptr);
}

CommandAnswer dispatch(std::string_view name, std::string_view body_json, Desktop& desktop,
                       Durum& durum) {
    if (!is_command(name)) {
        return failure("command " + shown_name(name) + " not found");
    }
    if (body_json.size() > max_command_body_bytes) {
        return failure("the request body of command `" + std::string(name) + "` is larger than " +
                       std::to_string(max_command_body_bytes) + " bytes");
    }
    const Arguments args = read_arguments(body_json);
    if (name == "lv_bildir") {
        return bildir(args, desktop);
    }
    if (name == "lv_disac") {
        return disac(args, desktop);
    }
    // The remaining commands take no arguments, but a body that is no argument object
    // at all means a broken caller: refuse it rather than guess.
    if (args.problem) {
        return failure("invalid args for command `" + std::string(name) + "`: " + *args.problem);
    }
    if (name == "lv_bilgi") {
        return bilgi();
    }
    if (name == "lv_acilis_url") {
        return acilis_url(durum);
    }
    // lv_bildirim_izin and lv_bildirim_izin_iste: the shell always may notify, and asks
    // the user nothing.
    return answer("granted");
}

} // namespace

bool is_command(std::string_view name) {
    return std::find(command_names.begin(), command_names.end(), name) != command_names.end();
}

CommandAnswer run_command(std::string_view name, std::string_view body_json, Desktop& desktop,
                          Durum& durum) noexcept {
    try {
        return dispatch(name, body_json, desktop, durum);
    } catch (...) {
        // Out of memory, or a platform call that threw: the page gets an error, the
        // program keeps running.
        try {
            return {false, "command " + shown_name(name) + " failed"};
        } catch (...) {
            return {false, {}};
        }
    }
}

} // namespace lv

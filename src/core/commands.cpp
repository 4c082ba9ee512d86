#include "core/commands.hpp"

#include "core/notification_click.hpp"
#include "core/notification_text.hpp"
#include "core/open_outside.hpp"
#include "lumiveta/build_settings.hpp"
#include "text/ascii.hpp"
#include "text/json_surrogates.hpp"
#include "text/utf8.hpp"

#include <nlohmann/json.hpp>

namespace lv {

using Json = nlohmann::json;

class CommandArguments {
  public:
    CommandArguments(std::string_view command, Result<Json> object)
        : command_(command), object_(std::move(object)) {}

    std::string_view command() const { return command_; }
    // Why the body is no argument object, if it is not one.
    const Result<Json>& object() const { return object_; }

  private:
    std::string_view command_;
    Result<Json> object_;
};

namespace {

CommandAnswer answer(const Json& value) {
    // Replacing invalid UTF-8 keeps dump() from throwing on a string the page never checked.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Failure failure(std::string_view text) {
    return fail(text::to_valid_utf8(text));
}

std::string shown_name(std::string_view name) {
    constexpr std::size_t max_shown = 64;
    std::string out;
    for (const char c : name.substr(0, max_shown)) {
        out.push_back(text::is_printable_ascii(static_cast<unsigned char>(c)) ? c : '?');
    }
    if (name.size() > max_shown) {
        out += "...";
    }
    return out;
}

Failure argument_error(std::string_view command, std::string_view member, std::string_view reason) {
    return failure("invalid args `" + std::string(member) + "` for command `" +
                   std::string(command) + "`: " + std::string(reason));
}

Result<Json> read_object(std::string_view body) {
    if (text::trim_ascii_space(body).empty()) {
        return Json::object();
    }
    // A page's text cut inside a surrogate pair still arrives, with U+FFFD for the lost half.
    Json parsed = Json::parse(text::replace_lone_surrogate_escapes(body), nullptr,
                              /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        return fail("the request body is not valid JSON");
    }
    if (parsed.is_null()) {
        return Json::object();
    }
    if (!parsed.is_object()) {
        return fail(std::string("the request body is a JSON ") + parsed.type_name() +
                    ", not an object");
    }
    return parsed;
}

// A required string member, or the argument error naming it.
Result<std::string> string_argument(const CommandArguments& args, std::string_view member) {
    const auto& object = args.object();
    if (!object) {
        return argument_error(args.command(), member, object.error());
    }
    const auto found = object->find(member);
    if (found == object->end()) {
        return argument_error(args.command(), member,
                              "missing required key " + std::string(member));
    }
    if (!found->is_string()) {
        return argument_error(args.command(), member,
                              std::string("expected a string, found ") + found->type_name());
    }
    return found->get<std::string>();
}

// A polled notification's own id (`kimlik`, text) and data (`veri`, any JSON), for the page
// shown now to hear of a click on it; nothing without an id or without a bridged page.
Result<std::optional<PageNotification>> page_of_notification(const CommandArguments& args,
                                                             Durum& durum) {
    const Json& object = *args.object();
    if (!object.contains("kimlik")) {
        return std::optional<PageNotification>();
    }
    auto kimlik = string_argument(args, "kimlik");
    if (!kimlik) {
        return fail(kimlik.error());
    }
    const auto origin = durum.bridged_page.get();
    if (!origin) {
        return std::optional<PageNotification>();
    }
    const auto veri = object.find("veri");
    const std::string data =
        veri == object.end() ? "null" : veri->dump(-1, ' ', false, Json::error_handler_t::replace);
    return std::optional<PageNotification>(page_notification(*origin, *kimlik, data));
}

// The commands without arguments still refuse a body that is no argument object at all:
// that means a broken caller, and guessing would hide it.
Result<void> no_arguments(const CommandArguments& args) {
    if (!args.object()) {
        return failure("invalid args for command `" + std::string(args.command()) +
                       "`: " + args.object().error());
    }
    return {};
}

} // namespace

namespace command_bodies {

CommandAnswer bilgi(const CommandArguments& args, Desktop&, Durum&) {
    if (auto checked = no_arguments(args); !checked) {
        return fail(checked.error());
    }
    return answer(Json{{"surum", settings::version}, {"isletim", settings::os_word}});
}

CommandAnswer acilis_url(const CommandArguments& args, Desktop&, Durum& durum) {
    if (auto checked = no_arguments(args); !checked) {
        return fail(checked.error());
    }
    const std::optional<std::string> address = durum.pending_launch_address.get();
    return answer(address ? Json(*address) : Json(nullptr));
}

CommandAnswer bildir(const CommandArguments& args, Desktop& desktop, Durum& durum) {
    auto baslik = string_argument(args, "baslik");
    if (!baslik) {
        return fail(baslik.error());
    }
    auto metin = string_argument(args, "metin");
    if (!metin) {
        return fail(metin.error());
    }
    std::string title = clean_notification_text(*baslik, max_notification_title_chars);
    const std::string body = clean_notification_text(*metin, max_notification_body_chars);
    if (title.empty() && body.empty()) {
        return failure(empty_notification_text);
    }
    if (title.empty()) {
        title = settings::product_name;
    }
    const auto shown_body = body.empty() ? std::nullopt : std::optional<std::string_view>(body);
    auto page = page_of_notification(args, durum);
    if (!page) {
        return fail(page.error());
    }
    if (*page) {
        desktop.notify_for_page(title, shown_body, **page);
    } else {
        desktop.notify(title, shown_body);
    }
    return answer(nullptr);
}

CommandAnswer bildirim_izin(const CommandArguments& args, Desktop&, Durum&) {
    if (auto checked = no_arguments(args); !checked) {
        return fail(checked.error());
    }
    // The shell always may notify, and asks the user nothing.
    return answer("granted");
}

CommandAnswer disac(const CommandArguments& args, Desktop& desktop, Durum&) {
    auto url = string_argument(args, "url");
    if (!url) {
        return fail(url.error());
    }
    if (auto opened = open_outside(desktop, *url); !opened) {
        return failure(opened.error());
    }
    return answer(nullptr);
}

} // namespace command_bodies

std::string unknown_command_text(std::string_view name) {
    return "command " + shown_name(name) + " not found";
}

CommandAnswer run_command(const Command& command, std::string_view body_json, Desktop& desktop,
                          Durum& durum) noexcept {
    try {
        if (command_body_too_large(body_json.size())) {
            return failure("the request body of command `" + std::string(command.name) +
                           "` is larger than " + std::to_string(max_command_body_bytes) + " bytes");
        }
        return command.run(CommandArguments(command.name, read_object(body_json)), desktop, durum);
    } catch (...) {
        // Out of memory, or a platform call that threw: the page gets an error, the
        // program keeps running.
        try {
            return fail("command " + shown_name(command.name) + " failed");
        } catch (...) {
            return fail({});
        }
    }
}

CommandAnswer run_command(std::string_view name, std::string_view body_json, Desktop& desktop,
                          Durum& durum) noexcept {
    if (const Command* command = find_command(name)) {
        return run_command(*command, body_json, desktop, durum);
    }
    try {
        return fail(unknown_command_text(name));
    } catch (...) {
        return fail({});
    }
}

} // namespace lv

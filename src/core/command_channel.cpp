#include "core/command_channel.hpp"

#include "core/access_rules.hpp"
#include "core/commands.hpp"
#include "core/local_origin.hpp"
#include "core/main_window.hpp"
#include "lumiveta/build_settings.hpp"
#include "url/url.hpp"

#include <nlohmann/json.hpp>

namespace lv {
namespace {

// Opaque callers (sandboxed frames, some no-cors requests) send "null" or nothing.
std::optional<std::string_view> calling_origin(std::optional<std::string_view> header) {
    if (!header || header->empty() || *header == "null") {
        return std::nullopt;
    }
    return header;
}

// The command name from "<scheme>://localhost/<name>", or nothing for any other address.
std::optional<std::string> command_name(std::string_view address) {
    const auto parsed = url::parse(address);
    if (!parsed || parsed->scheme != settings::channel_scheme || parsed->host != local_host ||
        parsed->has_opaque_path || parsed->includes_credentials() || parsed->port ||
        parsed->query || parsed->path.size() != 1) {
        return std::nullopt;
    }
    return parsed->path.front();
}

std::string json_text(std::string_view text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Outcome {
    int status;
    std::string json;
};

Outcome refusal(int status, std::string_view text) {
    return {status, json_text(text)};
}

Outcome decide(const ChannelRequest& request, std::optional<std::string_view> origin,
               Desktop& desktop, Durum& durum) {
    // The scheme belongs to the whole web context: a request from any view but the main
    // window's comes from pages that never passed the bridge's admission gate.
    if (!request.from_main_window) {
        return refusal(403, "commands are only served to the main window");
    }
    if (request.method != "POST") {
        return refusal(405, "commands are sent with POST");
    }
    const auto name = command_name(request.address);
    if (!name) {
        return refusal(404, "not a command address");
    }
    const Command* command = find_command(*name);
    if (!command) {
        return refusal(404, unknown_command_text(*name));
    }
    if (!origin || !command_allowed(main_window_label, *origin, *name)) {
        return refusal(403, "command " + *name + " is not allowed here");
    }
    if (!request.body) {
        return refusal(413, "request body too large");
    }
    const CommandAnswer answer = run_command(*command, *request.body, desktop, durum);
    return answer ? Outcome{200, *answer} : refusal(400, answer.error());
}

} // namespace

std::string channel_origin() {
    return std::string(settings::channel_scheme) + "://" + std::string(local_host);
}

HttpReply answer_channel_request(const ChannelRequest& request, Desktop& desktop, Durum& durum) {
    const auto origin = calling_origin(request.origin);
    Outcome outcome = decide(request, origin, desktop, durum);
    HttpReply reply{outcome.status, std::move(outcome.json), {}};
    reply.headers.push_back({"Content-Type", "application/json"});
    if (origin) {
        reply.headers.push_back({"Access-Control-Allow-Origin", std::string(*origin)});
    }
    // Caches must keep the answers of different callers apart, and keep none at all.
    reply.headers.push_back({"Vary", "Origin"});
    reply.headers.push_back({"Cache-Control", "no-store"});
    return reply;
}

} // namespace lv

// libFuzzer target: the command channel's gate. The input describes one request: where it
// comes from, its method, address, Origin header and body, each either one of the forms the
// gate branches on (so the fuzzer reaches the commands) or bytes from the input. Checked:
//  - the status is one of 200, 400, 403, 404, 405, 413, and the first failed check in the
//    documented order decides it (main window, POST, address, command, origin, size);
//  - every reply is JSON with its three fixed headers, and names the calling origin in
//    Access-Control-Allow-Origin exactly when there is one (not empty, not "null");
//  - a refused request runs no command: nothing is shown, opened or changed; a request that
//    passes runs only the command its address names (common/command_effects.hpp).
#include "common/check.hpp"
#include "common/command_effects.hpp"
#include "core/access_rules.hpp"
#include "core/command_channel.hpp"
#include "core/commands.hpp"
#include "core/durum.hpp"
#include "core/main_window.hpp"
#include "fake_desktop.hpp"
#include "url/url.hpp"

#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using lv::fuzz::require;

constexpr auto methods = std::to_array<std::string_view>({"POST", "GET", "post", "OPTIONS"});
constexpr auto origins = std::to_array<std::string_view>(
    {"lvapp://localhost", "https://acme.kelmar.example", "https://kelmar.example",
     "https://lumiveta-cloud.example", "https://x.lumiveta-cloud.example", "null", ""});

template <std::size_t n>
std::string choose(FuzzedDataProvider& input, const std::array<std::string_view, n>& forms) {
    if (input.ConsumeBool()) {
        return std::string(input.PickValueInArray(forms));
    }
    return input.ConsumeRandomLengthString(300);
}

std::string choose_address(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) {
        const auto& command = input.PickValueInArray(lv::command_table);
        return lv::channel_origin() + "/" + std::string(command.name);
    }
    return input.ConsumeRandomLengthString(300);
}

// The command an address names, read independently of the gate: the address, serialised
// without its fragment, is exactly the channel's origin, '/' and one path segment.
std::optional<std::string> named_command(std::string_view address) {
    const auto parsed = lv::url::parse(address);
    if (!parsed || parsed->has_opaque_path || parsed->path.size() != 1 ||
        parsed->href(/*exclude_fragment=*/true) !=
            lv::channel_origin() + "/" + parsed->path.front()) {
        return std::nullopt;
    }
    return parsed->path.front();
}

int expected_refusal(const lv::ChannelRequest& request, std::optional<std::string_view> origin) {
    if (!request.from_main_window) {
        return 403;
    }
    if (request.method != "POST") {
        return 405;
    }
    const auto name = named_command(request.address);
    if (!name || !lv::is_command(*name)) {
        return 404;
    }
    if (!origin || !lv::command_allowed(lv::main_window_label, *origin, *name)) {
        return 403;
    }
    return request.body ? 0 : 413;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    FuzzedDataProvider input(data, size);
    const bool from_main_window = input.ConsumeProbability<float>() < 0.9F;
    const std::string method = choose(input, methods);
    const std::string address = choose_address(input);
    const bool has_origin = input.ConsumeProbability<float>() < 0.9F;
    const std::string origin_text = choose(input, origins);
    const bool too_large = input.ConsumeProbability<float>() < 0.05F;
    const std::string body = input.ConsumeRemainingBytesAsString();

    lv::ChannelRequest request;
    request.from_main_window = from_main_window;
    request.method = method;
    request.address = address;
    if (has_origin) {
        request.origin = origin_text;
    }
    if (!too_large) {
        request.body = body;
    }

    lv::testing::FakeDesktop desktop;
    lv::Durum durum;
    const lv::HttpReply reply = lv::answer_channel_request(request, desktop, durum);

    const int status = reply.status;
    require(status == 200 || status == 400 || status == 403 || status == 404 || status == 405 ||
                status == 413,
            "the status is a documented one", raw, std::to_string(status));
    const std::optional<std::string_view> origin =
        has_origin && !origin_text.empty() && origin_text != "null"
            ? std::optional<std::string_view>(origin_text)
            : std::nullopt;
    const int refusal = expected_refusal(request, origin);
    if (refusal != 0) {
        require(status == refusal, "the first failed check decides the status", raw,
                std::to_string(status) + " instead of " + std::to_string(refusal));
    } else {
        require(status == 200 || status == 400, "an admitted request runs its command", raw,
                std::to_string(status));
    }

    require(lv::text::is_valid_utf8(reply.body) && nlohmann::json::accept(reply.body),
            "the reply is JSON", raw, reply.body);
    if (status != 200) {
        require(nlohmann::json::parse(reply.body).is_string(), "a refusal is a JSON string", raw,
                reply.body);
    }
    const auto header = [&](std::string_view name) { return reply.header(name); };
    require(header("Content-Type") && *header("Content-Type") == "application/json" &&
                header("Vary") && *header("Vary") == "Origin" && header("Cache-Control") &&
                *header("Cache-Control") == "no-store",
            "the fixed headers are there", raw);
    const std::string* allowed = header("Access-Control-Allow-Origin");
    require(origin ? allowed && *allowed == *origin : allowed == nullptr,
            "only the calling origin may read the answer", raw, allowed ? *allowed : "");

    const std::string ran = refusal == 0 ? named_command(address).value_or("") : std::string();
    lv::fuzz::check_command_effects(raw, ran, desktop, std::nullopt, durum);
    return 0;
}

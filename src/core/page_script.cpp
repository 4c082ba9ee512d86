#include "core/page_script.hpp"

#include "core/embedded.hpp"
#include "core/local_origin.hpp"
#include "lumiveta/build_settings.hpp"

#include <nlohmann/json.hpp>
#include <utility>

namespace lv {

std::string ayar_json(std::span<const std::string> test_hosts, double time_scale) {
    // nlohmann's object keeps its members sorted by name, which is the order we need.
    nlohmann::json ayar = {
        {"deneme", nlohmann::json::array()}, {"derleme", settings::version},
        {"isletim", settings::os_word},      {"surum", settings::version},
        {"yerelKok", local_origin()},
    };
    for (const auto& host : test_hosts) {
        ayar["deneme"].push_back(host);
    }
    if (time_scale != 1.0) {
        ayar["zaman"] = time_scale;
    }
    // Host names come from the environment: never let a stray byte break the script.
    return ayar.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string page_script(std::string_view bridge, std::string_view ayar) {
    const std::string replacement = "var AYAR = " + std::string(ayar) + ";";
    std::string out;
    out.reserve(bridge.size() + replacement.size());
    std::size_t from = 0;
    for (auto at = bridge.find(ayar_placeholder); at != std::string_view::npos;
         at = bridge.find(ayar_placeholder, from)) {
        out.append(bridge.substr(from, at - from));
        out.append(replacement);
        from = at + ayar_placeholder.size();
    }
    out.append(bridge.substr(from));
    return out;
}

std::vector<InjectedScript> injected_scripts(std::span<const std::string> test_hosts,
                                             double time_scale) {
    // The channel's page end, the bridge and the closing part as one script, so that they
    // run in this order with nothing in between. Top frame only: iframes never get these.
    std::string page(channel_page_text());
    page += '\n';
    page += page_script(bridge_text(), ayar_json(test_hosts, time_scale));
    page += '\n';
    page += channel_seal_text();
    // Warning: a frame whose document never came from a response (srcdoc, about:blank,
    // data:, blob:, javascript:) passes no response policy decision; this script, which the
    // engine starts in the document of every frame however it came about, counts it before
    // any script of the frame can ask for anything, and the page can neither send nor stop
    // its message.
    std::string frame_counter = "if (window !== window.top) window.webkit.messageHandlers.";
    frame_counter += frame_message;
    frame_counter += ".postMessage(0);";
    return {
        {std::string(channel_text()), channel_world, ScriptFrames::top_frame_only},
        {std::move(page), {}, ScriptFrames::top_frame_only},
        {std::move(frame_counter), frame_check_world, ScriptFrames::all_frames},
    };
}

} // namespace lv

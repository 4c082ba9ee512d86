#include "linux/command_channel.hpp"

#include "core/access_rules.hpp"
#include "core/commands.hpp"
#include "lumiveta/build_settings.hpp"

#include <libsoup/soup.h>
#include <nlohmann/json.hpp>

namespace lv::linux_shell {
namespace {

struct Answer {
    guint status;
    std::string json;
};

Answer error_answer(guint status, std::string_view text) {
    return {status,
            nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

void respond(WebKitURISchemeRequest* request, const Answer& answer, const char* origin) {
    GBytes* bytes = g_bytes_new(answer.json.data(), answer.json.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, gint64(answer.json.size()));
    webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
    webkit_uri_scheme_response_set_content_type(response, "application/json");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (origin != nullptr) {
        // Only the calling origin may read the answer; caches must keep origins apart.
        soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin);
    }
    soup_message_headers_append(headers, "Vary", "Origin");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

// The body, or nothing when it is larger than any command needs.
std::optional<std::string> read_body(WebKitURISchemeRequest* request) {
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (stream == nullptr) {
        return std::string();
    }
    std::string body(max_command_body_bytes + 1, '\0');
    gsize read = 0;
    const gboolean ok =
        g_input_stream_read_all(stream, body.data(), body.size(), &read, nullptr, nullptr);
    g_object_unref(stream);
    if (!ok || read > max_command_body_bytes) {
        return std::nullopt;
    }
    body.resize(read);
    return body;
}

// The command name from the path "/<name>"; the host must be "localhost".
std::optional<std::string> command_name(WebKitURISchemeRequest* request) {
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> name;
    const char* host = g_uri_get_host(uri);
    const char* path = g_uri_get_path(uri);
    if (host && g_strcmp0(host, "localhost") == 0 && path && path[0] == '/' &&
        !g_uri_get_query(uri)) {
        name = std::string(path + 1);
    }
    g_uri_unref(uri);
    return name;
}

Answer serve(Shell& shell, WebKitURISchemeRequest* request, const char* origin) {
#ifdef LUMIVETA_AUTOMATION
    // Test builds only: an empty handler on the same scheme, the baseline of the channel
    // benchmark.
    if (g_str_has_suffix(webkit_uri_scheme_request_get_uri(request), "://localhost/")) {
        return {200, "null"};
    }
#endif
    // Warning: these checks are the only gate in front of the commands. The Origin header
    // is set by the engine per frame and cannot be forged by page script; Referer can.
    if (webkit_uri_scheme_request_get_web_view(request) != shell.view) {
        return error_answer(403, "commands are only served to the main window");
    }
    if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") != 0) {
        return error_answer(405, "commands are sent with POST");
    }
    const auto name = command_name(request);
    if (!name) {
        return error_answer(404, "not a command address");
    }
    if (!is_command(*name)) {
        // The core words the error and keeps whatever the page sent out of it.
        return error_answer(404, run_command(*name, {}, shell.desktop, shell.durum).body);
    }
    if (origin == nullptr || !command_allowed(main_window_label, origin, *name)) {
        return error_answer(403, "command " + *name + " is not allowed here");
    }
    const auto body = read_body(request);
    if (!body) {
        return error_answer(413, "request body too large");
    }
    const CommandAnswer answer = run_command(*name, *body, shell.desktop, shell.durum);
    return answer.ok ? Answer{200, answer.body} : error_answer(400, answer.body);
}

void on_channel_request(WebKitURISchemeRequest* request, gpointer data) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    if (origin != nullptr && (*origin == '\0' || g_strcmp0(origin, "null") == 0)) {
        origin = nullptr; // opaque callers (sandboxed frames, some no-cors requests)
    }
    const std::string origin_copy = origin ? origin : "";
    respond(request, serve(*static_cast<Shell*>(data), request, origin),
            origin ? origin_copy.c_str() : nullptr);
}

} // namespace

void register_command_channel(Shell& shell) {
    const std::string scheme(settings::channel_scheme);
    webkit_web_context_register_uri_scheme(shell.context, scheme.c_str(), on_channel_request,
                                           &shell, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(shell.context);
    // Secure: https pages may call it without mixed-content blocking. CORS-enabled: the
    // answer's Access-Control-Allow-Origin decides which caller may read it.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace lv::linux_shell

/*
 * Answers the pages' requests on the channel scheme. For each request it gathers the method,
 * address, Origin header, body and whether the sending view is the main view into a
 * ChannelRequest. answer_channel_request in the core decides the answer, and finish_with_reply
 * writes it back during the same call. In automation builds a benchmark probe may answer first,
 * before the body is read. register_command_channel must run on shell.context before any page uses
 * the scheme.
 */
#include "gtk3/command_channel.hpp"

#include "core/commands.hpp"
#include "core/events.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "gtk3/http_reply.hpp"
#include "gtk3/request_body.hpp"
#include "lumiveta/build_settings.hpp"

#include <libsoup/soup.h>

#ifdef LUMIVETA_AUTOMATION
#include "gtk3/benchmark_mode.hpp"
#endif

namespace lv::gtk3 {
namespace {

// The body, or nothing when it is larger than any command needs; never read past that.
std::optional<std::string> read_body(WebKitURISchemeRequest* request) {
    // No body stream, as with a GET, gives an empty body. It is still a body, and so differs from
    // the "too large" case.
    const auto stream = own(webkit_uri_scheme_request_get_http_body(request));
    if (!stream) {
        return std::string();
    }
    // Nothing comes back once the body would pass max_command_body_bytes, so an oversized body
    // reaches the core as a missing one.
    return read_bounded(stream.get(), max_command_body_bytes);
}

std::optional<std::string_view> origin_header(WebKitURISchemeRequest* request) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    // A missing header map and a missing header both give nullopt. The view points into the
    // request's headers, so it lasts only as long as the request.
    return origin ? std::optional<std::string_view>(origin) : std::nullopt;
}

void on_channel_request(WebKitURISchemeRequest* request, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    const char* address = webkit_uri_scheme_request_get_uri(request);
    const auto origin = origin_header(request);
#ifdef LUMIVETA_AUTOMATION
    // A null address is checked as an empty one.
    if (auto reply = benchmark_probe_reply(address ? address : "", origin)) {
        finish_with_reply(request, std::move(*reply));
        return;
    }
#endif
    // Read only after the probe, so a probed request's body is never read.
    const auto body = read_body(request);
    // A request from any view other than shell.view is marked as such, and the core sees that
    // first.
    const ChannelRequest channel_request{
        webkit_uri_scheme_request_get_web_view(request) == shell.view,
        method ? method : "",
        address ? address : "",
        origin,
        body ? std::optional<std::string_view>(*body) : std::nullopt,
    };
    finish_with_reply(request, answer_channel_request(channel_request, shell.desktop, shell.durum));
}

} // namespace

void register_command_channel(Shell& shell) {
    const std::string scheme(settings::channel_scheme);
    // No destroy function: the context never frees the Shell.
    webkit_web_context_register_uri_scheme(shell.context, scheme.c_str(), on_channel_request,
                                           &shell, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(shell.context);
    // Secure: https pages may call it without mixed-content blocking. CORS-enabled: the
    // answer's Access-Control-Allow-Origin decides which caller may read it.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace lv::gtk3

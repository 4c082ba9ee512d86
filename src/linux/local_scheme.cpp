#include "linux/local_scheme.hpp"

#include "core/content_policy.hpp"
#include "core/embedded.hpp"
#include "core/local_origin.hpp"
#include "lumiveta/build_settings.hpp"

#include <libsoup/soup.h>

namespace lv::linux_shell {
namespace {

void finish_not_found(WebKitURISchemeRequest* request) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void serve_local_file(WebKitURISchemeRequest* request, gpointer) {
    const char* host = nullptr;
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
    if (uri) {
        host = g_uri_get_host(uri);
    }
    const EmbeddedFile* file =
        (host && local_host == host)
            ? find_start_page_file(webkit_uri_scheme_request_get_path(request))
            : nullptr;
    if (uri) {
        g_uri_unref(uri);
    }
    if (!file) {
        finish_not_found(request);
        return;
    }
    // The bytes are static: the stream borrows them without a copy.
    GInputStream* stream = g_memory_input_stream_new_from_data(file->bytes.data(),
                                                               gssize(file->bytes.size()), nullptr);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, gint64(file->bytes.size()));
    const std::string mime(file->mime_type);
    webkit_uri_scheme_response_set_content_type(response, mime.c_str());
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Every local page is served under the content policy; the engine enforces it.
    soup_message_headers_append(headers, "Content-Security-Policy", local_content_policy().c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

} // namespace

void register_local_scheme(Shell& shell) {
    const std::string scheme(settings::local_scheme);
    webkit_web_context_register_uri_scheme(shell.context, scheme.c_str(), serve_local_file, nullptr,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(shell.context);
    // Secure so that https fetches are not mixed content; CORS-enabled so the start page can
    // fetch company servers. Not "local": that would let it read files.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace lv::linux_shell

/*
 * Answers a custom-scheme request from a GBytes body. A memory stream reads the bytes, the status
 * is set, and every header is copied into a Soup header set, with Content-Type also applied as the
 * response's content type. finish_with_reply moves the body into a heap string that the bytes'
 * free function deletes. finish_with_static_reply wraps the body where it lies, so that body must
 * outlive the engine's read.
 */
#include "gtk3/http_reply.hpp"

#include "freedesktop/glib_ptr.hpp"

#include <libsoup/soup.h>

namespace lv::gtk3 {
namespace {

void finish_with_bytes(WebKitURISchemeRequest* request, GBytes* bytes, int status,
                       const std::vector<Header>& headers) {
    // The memory stream takes its own reference to the bytes, so the callers' own() handles can
    // drop theirs when they return.
    auto stream = own(g_memory_input_stream_new_from_bytes(bytes));
    auto response =
        own(webkit_uri_scheme_response_new(stream.get(), gint64(g_bytes_get_size(bytes))));
    webkit_uri_scheme_response_set_status(response.get(), guint(status), nullptr);
    SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const Header& header : headers) {
        soup_message_headers_append(soup_headers, header.name.c_str(), header.value.c_str());
        if (header.name == "Content-Type") {
            // The engine takes the type from here, not from the header list.
            webkit_uri_scheme_response_set_content_type(response.get(), header.value.c_str());
        }
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), soup_headers); // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

} // namespace

void finish_with_reply(WebKitURISchemeRequest* request, HttpReply reply) {
    const gsize size = reply.body.size();
    // A heap string keeps data() at one address until the free function deletes it, and the move
    // avoids copying the body.
    auto* body = new std::string(std::move(reply.body));
    // The stream owns the body; it is freed when the engine has read it.
    auto bytes = own(g_bytes_new_with_free_func(
        body->data(), size, [](gpointer data) { delete static_cast<std::string*>(data); }, body));
    finish_with_bytes(request, bytes.get(), reply.status, reply.headers);
}

void finish_with_static_reply(WebKitURISchemeRequest* request, int status, std::string_view body,
                              const std::vector<Header>& headers) {
    auto bytes = own(g_bytes_new_static(body.data(), body.size()));
    finish_with_bytes(request, bytes.get(), status, headers);
}

} // namespace lv::gtk3

#include "gtk3/http_reply.hpp"

#include "freedesktop/glib_ptr.hpp"

#include <libsoup/soup.h>

namespace lv::gtk3 {

void finish_with_reply(WebKitURISchemeRequest* request, HttpReply reply) {
    const gsize size = reply.body.size();
    auto* body = new std::string(std::move(reply.body));
    // The stream owns the body; it is freed when the engine has read it.
    auto bytes = own(g_bytes_new_with_free_func(
        body->data(), size, [](gpointer data) { delete static_cast<std::string*>(data); }, body));
    auto stream = own(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto response = own(webkit_uri_scheme_response_new(stream.get(), gint64(size)));
    webkit_uri_scheme_response_set_status(response.get(), guint(reply.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const Header& header : reply.headers) {
        soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
        if (header.name == "Content-Type") {
            // The engine takes the type from here, not from the header list.
            webkit_uri_scheme_response_set_content_type(response.get(), header.value.c_str());
        }
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers); // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

} // namespace lv::gtk3

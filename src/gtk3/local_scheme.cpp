#include "gtk3/local_scheme.hpp"

#include "core/events.hpp"
#include "gtk3/http_reply.hpp"
#include "lumiveta/build_settings.hpp"

namespace lv::gtk3 {
namespace {

void on_local_request(WebKitURISchemeRequest* request, gpointer) {
    const char* address = webkit_uri_scheme_request_get_uri(request);
    const LocalReply reply = answer_local_file(address ? address : "");
    finish_with_static_reply(request, reply.status, reply.body, reply.headers);
}

} // namespace

void register_local_scheme(Shell& shell) {
    const std::string scheme(settings::local_scheme);
    webkit_web_context_register_uri_scheme(shell.context, scheme.c_str(), on_local_request, nullptr,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(shell.context);
    // Secure so that https fetches are not mixed content; CORS-enabled so the start page can
    // fetch company servers. Not "local": that would let it read files.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace lv::gtk3

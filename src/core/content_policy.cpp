#include "core/content_policy.hpp"

#include "core/embedded.hpp"
#include "core/engine_facts.hpp"
#include "lumiveta/build_settings.hpp"

namespace lv {

std::string local_content_policy() {
    // Scripts come only from the embedded files, each also named by its hash: no inline or
    // remote script gets the local origin's right to call the command channel.
    const std::string channel(settings::channel_scheme);
    // The channel is reached as "<scheme>:"; the http origin is the form other engines use
    // (engine_facts.hpp says when it goes).
    return "default-src 'self'; "
           "img-src 'self' https: data:; "
           "connect-src 'self' https: " +
           channel + ": " + engine::custom_scheme_http_origin(channel) +
           "; "
           "style-src 'self'; "
           "script-src 'self' " +
           std::string(script_hash_sources()) +
           "; "
           "object-src 'none'; "
           "base-uri 'none'; "
           "form-action 'self'";
}

} // namespace lv

#include "core/local_scheme.hpp"

#include "core/content_policy.hpp"
#include "core/embedded.hpp"
#include "core/local_origin.hpp"
#include "lumiveta/build_settings.hpp"
#include "url/url.hpp"

#include <string>

namespace lv {
namespace {

const EmbeddedFile* requested_file(std::string_view address) {
    const auto parsed = url::parse(address);
    // Only the exact local origin: another host on the scheme is another origin.
    if (!parsed || parsed->scheme != settings::local_scheme || parsed->host != local_host ||
        parsed->port || parsed->includes_credentials() || parsed->has_opaque_path) {
        return nullptr;
    }
    return find_start_page_file(parsed->pathname());
}

// The policy is the same for every file of a run: made once.
const std::string& policy() {
    static const std::string made = local_content_policy();
    return made;
}

} // namespace

LocalReply answer_local_file(std::string_view address) {
    const EmbeddedFile* file = requested_file(address);
    if (file == nullptr) {
        return {404, "Not found", {{"Content-Type", "text/plain; charset=utf-8"}}};
    }
    return {200,
            file->bytes,
            {
                {"Content-Type", std::string(file->mime_type)},
                // Every local page is served under the content policy; the engine enforces it.
                {"Content-Security-Policy", policy()},
                {"X-Content-Type-Options", "nosniff"},
            }};
}

HttpReply answer_local_request(std::string_view address) {
    LocalReply reply = answer_local_file(address);
    return {reply.status, std::string(reply.body), std::move(reply.headers)};
}

} // namespace lv

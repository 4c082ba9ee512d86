#include "core/local_scheme.hpp"

#include "core/content_policy.hpp"
#include "core/embedded.hpp"
#include "core/local_origin.hpp"
#include "lumiveta/build_settings.hpp"
#include "url/url.hpp"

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

} // namespace

HttpReply answer_local_request(std::string_view address) {
    const EmbeddedFile* file = requested_file(address);
    if (file == nullptr) {
        return {404, "Not found", {{"Content-Type", "text/plain; charset=utf-8"}}};
    }
    return {200,
            std::string(file->bytes),
            {
                {"Content-Type", std::string(file->mime_type)},
                // Every local page is served under the content policy; the engine enforces it.
                {"Content-Security-Policy", local_content_policy()},
                {"X-Content-Type-Options", "nosniff"},
            }};
}

} // namespace lv

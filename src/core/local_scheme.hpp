// The local scheme: the embedded start page files, served under the local origin with the
// content policy. Any other address on the scheme is not found.
#pragma once

#include "core/http_reply.hpp"

#include <string_view>

namespace lv {

// 200 with the file's exact bytes, its exact Content-Type (scripts are refused without
// it under nosniff), the content policy and X-Content-Type-Options: nosniff; or 404.
HttpReply answer_local_request(std::string_view address);

} // namespace lv

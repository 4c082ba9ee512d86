// The local scheme: the embedded start page files, served under the local origin with the
// content policy. Any other address on the scheme is not found.
#pragma once

#include "core/http_reply.hpp"

#include <string_view>
#include <vector>

namespace lv {

// A local answer whose body is a view of the embedded bytes (or of a literal), which live as
// long as the program: the platform hands them to the engine as they lie in memory.
struct LocalReply {
    int status = 404;
    std::string_view body;
    std::vector<Header> headers;
};

// 200 with the file's exact bytes, its exact Content-Type (scripts are refused without
// it under nosniff), the content policy and X-Content-Type-Options: nosniff; or 404.
LocalReply answer_local_file(std::string_view address);

// The same answer with a body of its own.
HttpReply answer_local_request(std::string_view address);

} // namespace lv

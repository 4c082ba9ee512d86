// Hands a core HttpReply to the engine as the answer of a custom-scheme request.
#pragma once

#include "core/http_reply.hpp"

#include <string_view>
#include <vector>
#include <webkit2/webkit2.h>

namespace lv::gtk3 {

void finish_with_reply(WebKitURISchemeRequest* request, HttpReply reply);

// The same for a body that lives as long as the program (the embedded files): the engine
// reads it where it lies, without a copy.
void finish_with_static_reply(WebKitURISchemeRequest* request, int status, std::string_view body,
                              const std::vector<Header>& headers);

} // namespace lv::gtk3

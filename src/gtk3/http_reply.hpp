// Hands a core HttpReply to the engine as the answer of a custom-scheme request.
#pragma once

#include "core/http_reply.hpp"

#include <webkit2/webkit2.h>

namespace lv::gtk3 {

void finish_with_reply(WebKitURISchemeRequest* request, HttpReply reply);

} // namespace lv::gtk3

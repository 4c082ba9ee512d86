// The command channel's gate: every request that reaches the channel scheme
// (POST <channel scheme>://localhost/<command>) passes these checks, in this order, before
// a command runs:
//   1. it comes from the main window's web view            else 403
//   2. its method is POST                                  else 405
//   3. its address is <scheme>://localhost/<name>, no query else 404
//   4. <name> is a command                                 else 404 "command … not found"
//   5. its Origin is one the access rules grant <name> to  else 403 (none, "" and "null" too)
//   6. its body is at most max_command_body_bytes          else 413
//   7. the command runs: 200 with its JSON answer, or 400 with its error as a JSON string.
// Warning: this is the only gate in front of the commands. The Origin header is set by
// the engine per frame and cannot be forged by page script (engine_facts.hpp); Referer
// can, and is never read.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"
#include "core/http_reply.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace lv {

struct ChannelRequest {
    bool from_main_window = false;
    std::string_view method;
    std::string_view address;
    // The Origin header as the engine sent it; nothing when there was none.
    std::optional<std::string_view> origin;
    // Nothing when the body was longer than max_command_body_bytes (left unread).
    std::optional<std::string_view> body;
};

// "<channel scheme>://localhost"
std::string channel_origin();

// The reply always carries Content-Type application/json, Vary: Origin and
// Cache-Control: no-store; Access-Control-Allow-Origin names the calling origin when
// there is one, so that only that caller can read the answer.
HttpReply answer_channel_request(const ChannelRequest& request, Desktop& desktop, Durum& durum);

} // namespace lv

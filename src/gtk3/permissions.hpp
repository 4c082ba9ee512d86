// Wires the view's permission requests and the web notifications it would show to the
// core's decision (core/permissions.hpp), and asks the user in a dialog when it says so.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_permission_signals(Shell& shell);

// The view's policy decisions and load events, handed on by view_events: the frames a page
// loads count against its requests.
void permissions_see_policy(Shell& shell, WebKitPolicyDecision* decision,
                            WebKitPolicyDecisionType type);
void permissions_see_load(Shell& shell, WebKitLoadEvent event);

} // namespace lv::gtk3

// Wires the view's navigation, new-window and page-load signals to the core's policy.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_navigation_signals(Shell& shell);

// The view's policy decision, handed on by view_events; true when the policy took it.
bool navigation_decide_policy(Shell& shell, WebKitPolicyDecision* decision,
                              WebKitPolicyDecisionType type);
// A load event of the view, handed on by view_events.
void navigation_see_load(Shell& shell, WebKitLoadEvent event);

} // namespace lv::gtk3

#include "gtk3/view_events.hpp"

#include "gtk3/first_load.hpp"
#include "gtk3/navigation.hpp"
#include "gtk3/page_recovery.hpp"
#include "gtk3/permissions.hpp"
#include "gtk3/zoom.hpp"

namespace lv::gtk3 {
namespace {

// The frames first, which only watch; then the navigation policy, which takes the decision
// or leaves it to the engine.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    permissions_see_policy(shell, decision, type);
    return navigation_decide_policy(shell, decision, type) ? TRUE : FALSE;
}

// A committed page first has no frames and its zoom, then the policy looks at it; the first
// load's end comes last, once the policy has heard of the page.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    permissions_see_load(shell, event);
    zoom_see_load(shell, event);
    navigation_see_load(shell, event);
    first_load_see_load(shell, event);
}

// The first load hears every failure before recovery takes a company page's over.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError* error,
                        gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    first_load_see_failure(shell);
    return recovery_see_load_failure(shell, uri, error) ? TRUE : FALSE;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    first_load_see_process_end(shell);
    recovery_see_process_end(shell, reason);
}

} // namespace

void connect_view_events(Shell& shell) {
    g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
    g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);
    g_signal_connect(shell.view, "load-failed", G_CALLBACK(on_load_failed), &shell);
    g_signal_connect(shell.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                     &shell);
}

} // namespace lv::gtk3

#include "gtk3/navigation.hpp"

#include "core/events.hpp"

namespace lv::gtk3 {
namespace {

const char* action_uri(WebKitNavigationAction* action) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    return uri ? uri : "";
}

// Warning: a main-frame page that may not stay in the window is refused here, before it
// is shown, so that none of its script ever runs in the window.
gboolean decide_response(Shell& shell, WebKitResponsePolicyDecision* decision) {
    // Answers that are not shown (downloads) and those of subframes keep the engine's way.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(decision) ||
        !webkit_response_policy_decision_is_mime_type_supported(decision)) {
        return FALSE;
    }
    const char* uri =
        webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(decision));
    return main_frame_response(
               shell.desktop, shell.durum, uri ? uri : "",
               [decision] { webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision)); })
               ? TRUE
               : FALSE;
}

} // namespace

bool navigation_decide_policy(Shell& shell, WebKitPolicyDecision* decision,
                              WebKitPolicyDecisionType type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        handle_new_window(shell.desktop,
                          action_uri(webkit_navigation_policy_decision_get_navigation_action(nav)));
        webkit_policy_decision_ignore(decision); // never a second window
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        const char* uri = action_uri(webkit_navigation_policy_decision_get_navigation_action(nav));
        if (check_navigation(shell.desktop, uri, shell.durum.test_hosts) ==
            NavigationDecision::load) {
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
        }
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return decide_response(shell, WEBKIT_RESPONSE_POLICY_DECISION(decision));
    }
    return FALSE;
}

namespace {

// window.open() skips decide-policy and asks for a view here.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    handle_new_window(shell.desktop, action_uri(action));
    return nullptr;
}

} // namespace

void navigation_see_load(Shell& shell, WebKitLoadEvent event) {
    // At STARTED the view still reports the previous address: use COMMITTED instead.
    if (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED) {
        return;
    }
    const char* uri = webkit_web_view_get_uri(shell.view);
    check_page_load(shell.desktop, shell.durum, uri ? uri : "",
                    event == WEBKIT_LOAD_FINISHED ? LoadStage::finished : LoadStage::started);
}

void connect_navigation_signals(Shell& shell) {
    g_signal_connect(shell.view, "create", G_CALLBACK(on_create), &shell);
}

} // namespace lv::gtk3

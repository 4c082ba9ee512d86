#include "gtk3/permissions.hpp"

#include "core/events.hpp"
#include "core/page_script.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "url/url.hpp"

#include <memory>

namespace lv::gtk3 {
namespace {

// Whether every frame below the top-level page has its origin and no sandbox. The engine
// names neither the frame nor the origin of a request, so a page with any other frame
// cannot be told from that frame.
constexpr const char* own_frames_script = R"JS(
(() => {
    const own = (parent) => {
        for (let i = 0; i < parent.frames.length; i++) {
            try {
                const frame = parent.frames[i];
                if (frame.location.origin !== location.origin ||
                    (frame.frameElement && frame.frameElement.hasAttribute('sandbox')) ||
                    !own(frame)) {
                    return false;
                }
            } catch (e) {
                return false;
            }
        }
        return true;
    };
    return own(window);
})()
)JS";

std::optional<PermissionKind> kind_of(WebKitPermissionRequest* request) {
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        if (webkit_user_media_permission_is_for_display_device(media)) {
            return PermissionKind::screen;
        }
        const bool audio = webkit_user_media_permission_is_for_audio_device(media);
        const bool video = webkit_user_media_permission_is_for_video_device(media);
        if (audio && video) {
            return PermissionKind::camera_and_microphone;
        }
        return video ? PermissionKind::camera : PermissionKind::microphone;
    }
    const std::pair<GType, PermissionKind> kinds[] = {
        {WEBKIT_TYPE_GEOLOCATION_PERMISSION_REQUEST, PermissionKind::location},
        {WEBKIT_TYPE_NOTIFICATION_PERMISSION_REQUEST, PermissionKind::notifications},
        {WEBKIT_TYPE_CLIPBOARD_PERMISSION_REQUEST, PermissionKind::clipboard_read},
        {WEBKIT_TYPE_DEVICE_INFO_PERMISSION_REQUEST, PermissionKind::device_info},
        {WEBKIT_TYPE_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST, PermissionKind::media_key_system},
        {WEBKIT_TYPE_POINTER_LOCK_PERMISSION_REQUEST, PermissionKind::pointer_lock},
        {WEBKIT_TYPE_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST, PermissionKind::website_data_access},
        {WEBKIT_TYPE_INSTALL_MISSING_MEDIA_PLUGINS_PERMISSION_REQUEST,
         PermissionKind::media_plugins},
    };
    for (const auto& [type, kind] : kinds) {
        if (G_TYPE_CHECK_INSTANCE_TYPE(request, type)) {
            return kind;
        }
    }
    return std::nullopt;
}

// One request on its way: the frame check, then perhaps the dialog.
struct Pending {
    Shell* shell;
    Owned<WebKitPermissionRequest> request;
    PermissionKind kind;
    std::string page_address;
};

void answer(WebKitPermissionRequest* request, bool allowed) {
    if (allowed) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
}

DialogAnswer dialog_answer(gint response) {
    switch (response) {
    case GTK_RESPONSE_ACCEPT:
        return DialogAnswer::allowed;
    case GTK_RESPONSE_REJECT:
        return DialogAnswer::refused;
    default:
        return DialogAnswer::dismissed; // Escape or a closed dialog
    }
}

void on_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
    const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    gtk_widget_destroy(GTK_WIDGET(dialog));
    Shell& shell = *pending->shell;
    answer(pending->request.get(),
           permission_answered(shell.desktop, shell.durum, pending->kind, pending->page_address,
                               dialog_answer(response)));
}

void ask(std::unique_ptr<Pending> pending, const PermissionDialog& texts) {
    Shell& shell = *pending->shell;
    // Warning: the question holds the page's host; "%s" keeps it plain text, never markup.
    GtkWidget* dialog = gtk_message_dialog_new(
        shell.ana, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", texts.question.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), texts.title.c_str());
    GtkWidget* deny =
        gtk_dialog_add_button(GTK_DIALOG(dialog), texts.deny.c_str(), GTK_RESPONSE_REJECT);
    gtk_dialog_add_button(GTK_DIALOG(dialog), texts.allow.c_str(), GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
    gtk_widget_grab_focus(deny);
    g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), pending.release());
    gtk_widget_show(dialog);
}

void on_frames_checked(GObject* source, GAsyncResult* result, gpointer data);

void carry_out(std::unique_ptr<Pending> pending, const PermissionStep& step) {
    switch (step.kind) {
    case PermissionStepKind::allow:
    case PermissionStepKind::deny:
        answer(pending->request.get(), step.kind == PermissionStepKind::allow);
        return;
    case PermissionStepKind::check_frames: {
        WebKitWebView* view = pending->shell->view; // before the release below
        webkit_web_view_evaluate_javascript(view, own_frames_script, -1,
                                            std::string(frame_check_world).c_str(), nullptr,
                                            nullptr, on_frames_checked, pending.release());
        return;
    }
    case PermissionStepKind::ask:
        ask(std::move(pending), step.dialog);
        return;
    }
}

// The frame check's answer: true only from the page that asked, still shown.
bool only_own_frames(WebKitWebView* view, GAsyncResult* result, std::string_view page_address) {
    const auto value = own(webkit_web_view_evaluate_javascript_finish(view, result, nullptr));
    const char* uri = webkit_web_view_get_uri(view);
    return uri && page_address == uri && value && jsc_value_is_boolean(value.get()) &&
           jsc_value_to_boolean(value.get());
}

void on_frames_checked(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    Shell& shell = *pending->shell;
    const bool own_only = only_own_frames(WEBKIT_WEB_VIEW(source), result, pending->page_address);
    const PermissionStep step = permission_frames_checked(shell.desktop, shell.durum, pending->kind,
                                                          pending->page_address, own_only);
    carry_out(std::move(pending), step);
}

std::string shown_address(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri ? uri : "";
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    const auto kind = kind_of(request);
    const std::string page = shown_address(view);
    const PermissionStep step = permission_requested(shell.desktop, shell.durum, kind, page);
    // A kind the core does not know is always refused: nothing waits for it.
    if (step.kind == PermissionStepKind::deny || !kind) {
        webkit_permission_request_deny(request);
        return TRUE;
    }
    carry_out(std::make_unique<Pending>(Pending{
                  &shell, own(WEBKIT_PERMISSION_REQUEST(g_object_ref(request))), *kind, page}),
              step);
    return TRUE;
}

gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification,
                              gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    const char* title = webkit_notification_get_title(notification);
    const char* body = webkit_notification_get_body(notification);
    web_notification_sent(shell.desktop, shell.durum, shown_address(view), title ? title : "",
                          body ? std::optional<std::string_view>(body) : std::nullopt);
    return TRUE; // never the engine's own way of showing it
}

// navigator.permissions.query: the answer a request would get, so that a page shows the
// right state after a restart without asking again. Warning: the engine names the top
// page's origin for a frame's query too, so the page's frames are looked at first.
struct PendingQuery {
    Shell* shell;
    WebKitPermissionStateQuery* query; // a reference of ours
    PermissionKind kind;
    std::string page_address;
    std::string origin;
};

void on_query_frames_checked(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<PendingQuery> pending(static_cast<PendingQuery*>(data));
    Shell& shell = *pending->shell;
    const bool own_only = only_own_frames(WEBKIT_WEB_VIEW(source), result, pending->page_address);
    const PermissionState state =
        permission_queried(shell.desktop, shell.durum, pending->kind, pending->page_address,
                           own_only, pending->origin);
    webkit_permission_state_query_finish(
        pending->query, state == PermissionState::granted  ? WEBKIT_PERMISSION_STATE_GRANTED
                        : state == PermissionState::denied ? WEBKIT_PERMISSION_STATE_DENIED
                                                           : WEBKIT_PERMISSION_STATE_PROMPT);
    webkit_permission_state_query_unref(pending->query);
}

gboolean on_query_permission_state(WebKitWebView* view, WebKitPermissionStateQuery* query,
                                   gpointer data) {
    const auto kind =
        permission_kind_from_query_name(webkit_permission_state_query_get_name(query));
    if (!kind) {
        return FALSE; // the engine's own answer
    }
    const auto origin = own(
        webkit_security_origin_to_string(webkit_permission_state_query_get_security_origin(query)));
    auto pending = std::make_unique<PendingQuery>(
        PendingQuery{static_cast<Shell*>(data), webkit_permission_state_query_ref(query), *kind,
                     shown_address(view), origin ? origin.get() : "null"});
    webkit_web_view_evaluate_javascript(view, own_frames_script, -1,
                                        std::string(frame_check_world).c_str(), nullptr, nullptr,
                                        on_query_frames_checked, pending.release());
    return TRUE;
}

void on_frame_document(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    frame_loaded(shell.durum);
    // The engine makes a script context for the messages and drops it with the last one;
    // kept, it is made once rather than once a frame.
    // Kept for the rest of the process, like the view.
    static JSCContext* kept = nullptr;
    if (kept == nullptr) {
        kept = JSC_CONTEXT(
            g_object_ref(jsc_value_get_context(webkit_javascript_result_get_js_value(message))));
    }
}

// The frame counter of injected_scripts speaks through this handler.
void count_every_frame(Shell& shell) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(shell.view);
    const std::string message(frame_message);
    webkit_user_content_manager_register_script_message_handler_in_world(
        content, message.c_str(), std::string(frame_check_world).c_str());
    g_signal_connect(content, ("script-message-received::" + message).c_str(),
                     G_CALLBACK(on_frame_document), &shell);
}

} // namespace

void permissions_see_policy(Shell& shell, WebKitPolicyDecision* decision,
                            WebKitPolicyDecisionType type) {
    // Every frame's page arrives here before it is shown, so a frame is counted before any
    // script of it could ask for anything.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE &&
        !webkit_response_policy_decision_is_main_frame_main_resource(
            WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        frame_loaded(shell.durum);
    }
}

void permissions_see_load(Shell& shell, WebKitLoadEvent event) {
    if (event == WEBKIT_LOAD_COMMITTED) {
        page_committed(shell.durum);
    }
}

void connect_permission_signals(Shell& shell) {
    count_every_frame(shell);
    // Without it the engine offers pages no camera or microphone at all. It grants nothing
    // by itself: every request still passes on_permission_request, which refuses any page
    // but an admitted https one whose frames are all its own, and leaves the rest to the
    // user's answer, asked or remembered.
    webkit_settings_set_enable_media_stream(webkit_web_view_get_settings(shell.view), TRUE);
    g_signal_connect(shell.view, "permission-request", G_CALLBACK(on_permission_request), &shell);
    g_signal_connect(shell.view, "show-notification", G_CALLBACK(on_show_notification), &shell);
    g_signal_connect(shell.view, "query-permission-state", G_CALLBACK(on_query_permission_state),
                     &shell);
}

} // namespace lv::gtk3

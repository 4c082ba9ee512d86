#include "linux/permissions.hpp"

#include "core/page_script.hpp"
#include "core/permissions.hpp"
#include "linux/data_files.hpp"
#include "linux/glib_ptr.hpp"
#include "url/url.hpp"

#include <memory>

namespace lv::linux_shell {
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

PermissionAnswers load_answers(Shell& shell) {
    return permission_answers_from_json(
        read_data_file(shell, permission_file_name, max_permission_file_size));
}

void remember_answer(Shell& shell, const std::string& origin, PermissionKind kind, bool allowed) {
    PermissionAnswers answers = load_answers(shell);
    answers[origin][kind] = allowed;
    // Written whole or not at all; an answer that could not be kept is asked for again.
    if (const auto saved =
            save_data_file(shell, permission_file_name, permission_answers_to_json(answers));
        !saved.ok()) {
        shell.desktop.report("the permission answer could not be kept: " + saved.error());
    }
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

void on_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
    const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    gtk_widget_destroy(GTK_WIDGET(dialog));
    if (pending->kind == PermissionKind::clipboard_read) {
        --pending->shell->clipboard_questions;
    }
    const bool allowed = response == GTK_RESPONSE_ACCEPT;
    answer(pending->request.get(), allowed);
    // Escape or a closed dialog is no answer: no for now, asked again next time.
    if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT) {
        if (const auto origin = permission_origin(pending->page_address)) {
            remember_answer(*pending->shell, *origin, pending->kind, allowed);
        }
    }
}

void ask(std::unique_ptr<Pending> pending) {
    Shell& shell = *pending->shell;
    const auto& texts = choose_texts(shell.desktop.first_preferred_language());
    const auto address = url::parse(pending->page_address);
    const std::string host = address && address->host ? *address->host : "";
    const std::string question = permission_question(texts, pending->kind, host);
    // Warning: the question holds the page's host; "%s" keeps it plain text, never markup.
    GtkWidget* dialog = gtk_message_dialog_new(
        shell.ana, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(texts[Text::permission_title]).c_str());
    GtkWidget* deny = gtk_dialog_add_button(
        GTK_DIALOG(dialog), std::string(texts[Text::permission_deny]).c_str(), GTK_RESPONSE_REJECT);
    gtk_dialog_add_button(GTK_DIALOG(dialog), std::string(texts[Text::permission_allow]).c_str(),
                          GTK_RESPONSE_ACCEPT);
    // Enter without a look refuses.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
    gtk_widget_grab_focus(deny);
    if (pending->kind == PermissionKind::clipboard_read) {
        ++shell.clipboard_questions;
    }
    g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), pending.release());
    gtk_widget_show(dialog);
}

void decide(std::unique_ptr<Pending> pending, bool only_own_frames) {
    Shell& shell = *pending->shell;
    const auto origin = permission_origin(pending->page_address);
    const auto remembered =
        origin ? remembered_answer(load_answers(shell), *origin, pending->kind) : std::nullopt;
    switch (
        decide_permission(pending->kind, {pending->page_address, only_own_frames}, remembered)) {
    case PermissionDecision::allow:
        answer(pending->request.get(), true);
        return;
    case PermissionDecision::deny:
        answer(pending->request.get(), false);
        return;
    case PermissionDecision::ask:
        ask(std::move(pending));
        return;
    }
}

void on_frames_checked(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    auto* view = WEBKIT_WEB_VIEW(source);
    const auto value = own(webkit_web_view_evaluate_javascript_finish(view, result, nullptr));
    const char* uri = webkit_web_view_get_uri(view);
    // A page that went away meanwhile is not the page that asked.
    const bool same_page = uri && pending->page_address == uri;
    const bool only_own_frames = same_page && value && jsc_value_is_boolean(value.get()) &&
                                 jsc_value_to_boolean(value.get());
    decide(std::move(pending), only_own_frames);
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    const auto kind = kind_of(request);
    const char* uri = webkit_web_view_get_uri(view);
    const std::string page = uri ? uri : "";
    // A kind the shell does not know, or a page that is never asked: refused at once.
    if (!kind || decide_permission(*kind, {page, true}, std::nullopt) == PermissionDecision::deny) {
        webkit_permission_request_deny(request);
        return TRUE;
    }
    auto pending = std::make_unique<Pending>(
        Pending{&shell, own(WEBKIT_PERMISSION_REQUEST(g_object_ref(request))), *kind, page});
    // A clipboard read holds the page's process until it is answered, so the page cannot be
    // asked about its frames now: any frame it has loaded counts against it.
    if (*kind == PermissionKind::clipboard_read) {
        decide(std::move(pending), !shell.page_has_frames);
        return TRUE;
    }
    webkit_web_view_evaluate_javascript(view, own_frames_script, -1,
                                        std::string(frame_check_world).c_str(), nullptr, nullptr,
                                        on_frames_checked, pending.release());
    return TRUE;
}

// Web notifications, once the user allowed them for the page's origin, are shown like the
// bridge's: as plain text through the desktop's notification server, so the user sees one
// kind of notification. Warning: the engine keeps a grant for the rest of the run; the
// page shown must still hold one in the answers file, or nothing is shown.
gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification,
                              gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    const auto origin = permission_origin(uri ? uri : "");
    if (origin && remembered_answer(load_answers(shell), *origin, PermissionKind::notifications)
                      .value_or(false)) {
        const char* title = webkit_notification_get_title(notification);
        const char* body = webkit_notification_get_body(notification);
        shell.desktop.notify(title ? title : "",
                             body ? std::optional<std::string_view>(body) : std::nullopt);
    }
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
    auto* view = WEBKIT_WEB_VIEW(source);
    const auto value = own(webkit_web_view_evaluate_javascript_finish(view, result, nullptr));
    const char* uri = webkit_web_view_get_uri(view);
    const bool only_own_frames = uri && pending->page_address == uri && value &&
                                 jsc_value_is_boolean(value.get()) &&
                                 jsc_value_to_boolean(value.get());
    const auto page_origin = permission_origin(pending->page_address);
    const auto remembered =
        page_origin ? remembered_answer(load_answers(*pending->shell), *page_origin, pending->kind)
                    : std::nullopt;
    const PermissionState state = permission_state(
        pending->kind, {pending->page_address, only_own_frames}, pending->origin, remembered);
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
    const char* uri = webkit_web_view_get_uri(view);
    const auto origin = own(
        webkit_security_origin_to_string(webkit_permission_state_query_get_security_origin(query)));
    auto pending = std::make_unique<PendingQuery>(
        PendingQuery{static_cast<Shell*>(data), webkit_permission_state_query_ref(query), *kind,
                     uri ? uri : "", origin ? origin.get() : "null"});
    webkit_web_view_evaluate_javascript(view, own_frames_script, -1,
                                        std::string(frame_check_world).c_str(), nullptr, nullptr,
                                        on_query_frames_checked, pending.release());
    return TRUE;
}

// Every frame's page arrives here before it is shown, so a frame is counted before any
// script of it could ask for anything.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE &&
        !webkit_response_policy_decision_is_main_frame_main_resource(
            WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        static_cast<Shell*>(data)->page_has_frames = true;
    }
    return FALSE; // the navigation policy decides
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) {
        static_cast<Shell*>(data)->page_has_frames = false;
    }
}

void on_frame_document(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    shell.page_has_frames = true;
    // The engine makes a script context for the messages and drops it with the last one;
    // kept, it is made once rather than once a frame.
    if (!shell.frame_message_context) {
        shell.frame_message_context = own(JSC_CONTEXT(
            g_object_ref(jsc_value_get_context(webkit_javascript_result_get_js_value(message)))));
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

void connect_permission_signals(Shell& shell) {
    // Before the navigation policy's handlers, which end the signal for what they decide.
    g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
    g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);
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

} // namespace lv::linux_shell

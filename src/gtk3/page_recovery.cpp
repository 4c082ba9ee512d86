#include "gtk3/page_recovery.hpp"

#include "core/page_recovery.hpp"
#include "freedesktop/time_scale.hpp"

#include "freedesktop/glib_ptr.hpp"

#include <cstdio>
#include <memory>

namespace lv::gtk3 {
namespace {

using Clock = std::chrono::steady_clock;

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
    // The shell ends the process itself only on its way to a new page, which it loads.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
        return;
    }
    auto& shell = *static_cast<Shell*>(data);
    page_trouble(shell.desktop, shell.durum, PageTrouble::process_ended, "", Clock::now());
}

gboolean on_hang_bound(gpointer data);

void arm_hang_bound(Shell& shell) {
    const auto bound = hang_bound(shell.desktop.main_window_shown());
    shell.hang_source =
        freedesktop::add_scaled_timeout_seconds(shell.durum, bound, on_hang_bound, &shell);
}

gboolean on_hang_bound(gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    shell.hang_source = 0;
    // A clipboard read holds the page's process until the user answers the permission
    // dialog: that is no hang.
    if (shell.clipboard_questions > 0) {
        arm_hang_bound(shell);
        return G_SOURCE_REMOVE;
    }
    if (!webkit_web_view_get_is_web_process_responsive(shell.view)) {
        webkit_web_view_terminate_web_process(shell.view);
        page_trouble(shell.desktop, shell.durum, PageTrouble::process_hung, "", Clock::now());
    }
    return G_SOURCE_REMOVE;
}

void on_responsive_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    if (webkit_web_view_get_is_web_process_responsive(view)) {
        if (shell.hang_source != 0) {
            g_source_remove(shell.hang_source);
            shell.hang_source = 0;
        }
        return;
    }
    if (shell.hang_source == 0) {
        arm_hang_bound(shell);
    }
}

// The world the sign of life is asked in: the page's scripts can neither see nor delay it.
constexpr const char* life_world = "lumiveta-yasam";

struct LifeQuestion {
    Shell* shell;
    unsigned number;
};

gboolean on_life_bound(gpointer data);

void arm_life_bound(Shell& shell) {
    shell.life_source = freedesktop::add_scaled_timeout_seconds(shell.durum, hang_bound(true),
                                                                on_life_bound, &shell);
}

gboolean on_life_bound(gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    shell.life_source = 0;
    if (!shell.life_asking) {
        return G_SOURCE_REMOVE;
    }
    // A question the user has to answer holds the page's process: that is no hang.
    if (shell.clipboard_questions > 0 || shell.page_waits_for_user) {
        arm_life_bound(shell);
        return G_SOURCE_REMOVE;
    }
    shell.life_asking = false;
    webkit_web_view_terminate_web_process(shell.view);
    page_trouble(shell.desktop, shell.durum, PageTrouble::process_hung, "", Clock::now());
    return G_SOURCE_REMOVE;
}

void on_life_answer(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<LifeQuestion> question(static_cast<LifeQuestion*>(data));
    // Any answer, an error of a page that went meanwhile included, is a sign of life.
    own(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
    Shell& shell = *question->shell;
    if (question->number != shell.life_question) {
        return; // a question given up on
    }
    shell.life_asking = false;
    shell.life_answered = Clock::now();
    shell.page_waits_for_user = false;
    if (shell.life_source != 0) {
        g_source_remove(shell.life_source);
        shell.life_source = 0;
    }
}

gboolean on_user_input(GtkWidget*, GdkEvent*, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    if (should_check_life(shell.desktop.main_window_shown(), shell.life_asking, shell.life_answered,
                          Clock::now())) {
        shell.life_asking = true;
        auto* question = new LifeQuestion{&shell, ++shell.life_question};
        webkit_web_view_evaluate_javascript(shell.view, "0", -1, life_world, nullptr, nullptr,
                                            on_life_answer, question);
        arm_life_bound(shell);
    }
    return FALSE; // the input goes on to the page
}

// A dialog of the page's script or the page's print dialog holds its process until the user
// answers it. The engine says when one opens but not when it closes: the input that answers
// it asks for a sign of life, whose answer ends the wait.
gboolean on_page_waits_for_user(WebKitWebView*, gpointer, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    shell.page_waits_for_user = true;
    shell.life_answered.reset();
    return FALSE; // the engine shows it as usual
}

// Errors of a load that was stopped on purpose (a new load, the policy, a download) are
// no failure; every other one means the page could not be reached.
bool is_connection_failure(const GError* error) {
    if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_DOWNLOAD_ERROR ||
        error->domain == WEBKIT_PLUGIN_ERROR) {
        return false;
    }
    return !(error->domain == WEBKIT_NETWORK_ERROR &&
             error->code == WEBKIT_NETWORK_ERROR_CANCELLED);
}

gboolean on_failed_load_handled(gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    shell.failed_source = 0;
    page_trouble(shell.desktop, shell.durum, PageTrouble::load_failed, shell.failed_address,
                 Clock::now());
    return G_SOURCE_REMOVE;
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError* error,
                        gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    if (uri == nullptr || error == nullptr || !is_connection_failure(error) ||
        !is_company_page(uri, shell.durum.test_hosts)) {
        return FALSE;
    }
    shell.failed_address = uri;
    if (shell.failed_source == 0) {
        shell.failed_source = g_idle_add(on_failed_load_handled, &shell);
    }
    return TRUE; // the engine's own error page is never shown
}

void on_network_changed(GNetworkMonitor*, gboolean available, gpointer data) {
    if (available) {
        auto& shell = *static_cast<Shell*>(data);
        network_available(shell.desktop, shell.durum);
    }
}

} // namespace

void connect_page_recovery_signals(Shell& shell) {
    g_signal_connect(shell.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                     &shell);
    g_signal_connect(shell.view, "notify::is-web-process-responsive",
                     G_CALLBACK(on_responsive_changed), &shell);
    g_signal_connect(shell.view, "load-failed", G_CALLBACK(on_load_failed), &shell);
    g_signal_connect(shell.view, "button-press-event", G_CALLBACK(on_user_input), &shell);
    g_signal_connect(shell.ana, "key-press-event", G_CALLBACK(on_user_input), &shell);
    g_signal_connect(shell.view, "script-dialog", G_CALLBACK(on_page_waits_for_user), &shell);
    g_signal_connect(shell.view, "print", G_CALLBACK(on_page_waits_for_user), &shell);
    g_signal_connect(g_network_monitor_get_default(), "network-changed",
                     G_CALLBACK(on_network_changed), &shell);
}

bool GtkDesktop::main_window_shown() {
    return shell_.ana != nullptr && gtk_widget_get_visible(GTK_WIDGET(shell_.ana));
}

namespace {
gboolean on_retry(gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    shell.retry_source = 0;
    retry_page(shell.desktop, shell.durum);
    return G_SOURCE_REMOVE;
}
} // namespace

void GtkDesktop::schedule_retry(std::chrono::minutes pause) {
    if (shell_.retry_source != 0) {
        g_source_remove(shell_.retry_source);
    }
    shell_.retry_source =
        freedesktop::add_scaled_timeout_seconds(shell_.durum, pause, on_retry, &shell_);
}

void GtkDesktop::report(std::string_view line) {
    std::fprintf(stderr, "lumiveta: %.*s\n", int(line.size()), line.data());
    std::fflush(stderr);
}

} // namespace lv::gtk3

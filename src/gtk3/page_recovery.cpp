#include "gtk3/page_recovery.hpp"

#include "core/events.hpp"
#include "freedesktop/time_scale.hpp"

#include "freedesktop/glib_ptr.hpp"

#include <cstdio>
#include <memory>
#include <string>

namespace lv::gtk3 {
namespace {

using Clock = std::chrono::steady_clock;

// What this module keeps for the program's one view: its pending GLib sources (0 when none)
// and the company page whose failed load waits to be handled.
struct Recovery {
    guint hang_source = 0;   // the bound of an unresponsive web process
    guint life_source = 0;   // the bound of the sign of life
    guint failed_source = 0; // the failed load's handling
    guint retry_source = 0;  // the retry of a page that kept failing
    // The bound of the open sign-of-life question, given again while the user is asked.
    std::chrono::seconds life_bound{0};
    // Handled once the engine has finished with the failed load (a load started from its
    // failure signal can be lost).
    std::string failed_address;
};

Recovery& recovery() {
    static Recovery state;
    return state;
}

} // namespace

void recovery_see_process_end(Shell& shell, WebKitWebProcessTerminationReason reason) {
    page_process_ended(shell.desktop, shell.durum, reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API,
                       Clock::now());
}

namespace {

gboolean on_hang_bound(gpointer data);

void arm_hang_bound(Shell& shell) {
    recovery().hang_source = freedesktop::add_scaled_timeout_seconds(
        shell.durum, page_unresponsive(shell.desktop), on_hang_bound, &shell);
}

gboolean on_hang_bound(gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    recovery().hang_source = 0;
    if (hang_bound_ended(shell.desktop, shell.durum,
                         webkit_web_view_get_is_web_process_responsive(shell.view),
                         Clock::now()) == HangStep::wait_again) {
        arm_hang_bound(shell);
    }
    return G_SOURCE_REMOVE;
}

void on_responsive_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    if (webkit_web_view_get_is_web_process_responsive(view)) {
        if (recovery().hang_source != 0) {
            g_source_remove(recovery().hang_source);
            recovery().hang_source = 0;
        }
        return;
    }
    if (recovery().hang_source == 0) {
        arm_hang_bound(shell);
    }
}

// The world the sign of life is asked in: the page's scripts can neither see nor delay it.
constexpr const char* life_world = "lumiveta-yasam";

struct AskedLife {
    Shell* shell;
    unsigned number;
};

gboolean on_life_bound(gpointer data);

void arm_life_bound(Shell& shell, std::chrono::seconds bound) {
    recovery().life_bound = bound;
    recovery().life_source =
        freedesktop::add_scaled_timeout_seconds(shell.durum, bound, on_life_bound, &shell);
}

gboolean on_life_bound(gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    recovery().life_source = 0;
    if (life_bound_ended(shell.desktop, shell.durum, Clock::now()) == HangStep::wait_again) {
        arm_life_bound(shell, recovery().life_bound);
    }
    return G_SOURCE_REMOVE;
}

void on_life_answer(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<AskedLife> asked(static_cast<AskedLife*>(data));
    // Any answer, an error of a page that went meanwhile included, is a sign of life.
    own(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
    Shell& shell = *asked->shell;
    if (life_answered(shell.durum, asked->number, Clock::now()) && recovery().life_source != 0) {
        g_source_remove(recovery().life_source);
        recovery().life_source = 0;
    }
}

gboolean on_user_input(GtkWidget*, GdkEvent*, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    if (const auto question = user_input(shell.desktop, shell.durum, Clock::now())) {
        webkit_web_view_evaluate_javascript(shell.view, "0", -1, life_world, nullptr, nullptr,
                                            on_life_answer,
                                            new AskedLife{&shell, question->number});
        arm_life_bound(shell, question->bound);
    }
    return FALSE; // the input goes on to the page
}

gboolean on_page_waits_for_user(WebKitWebView*, gpointer, gpointer data) {
    page_dialog_opened(static_cast<Shell*>(data)->durum);
    return FALSE; // the engine shows it as usual
}

LoadError load_error(const GError* error) {
    if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_DOWNLOAD_ERROR) {
        return LoadError::by_policy;
    }
    if (error->domain == WEBKIT_PLUGIN_ERROR) {
        return LoadError::plugin;
    }
    if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) {
        return LoadError::superseded;
    }
    return LoadError::unreachable;
}

gboolean on_failed_load_handled(gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    recovery().failed_source = 0;
    page_trouble(shell.desktop, shell.durum, PageTrouble::load_failed, recovery().failed_address,
                 Clock::now());
    return G_SOURCE_REMOVE;
}

} // namespace

bool recovery_see_load_failure(Shell& shell, const gchar* uri, GError* error) {
    if (uri == nullptr || error == nullptr ||
        load_failed(shell.durum, uri, load_error(error)) == LoadFailStep::engine_handles) {
        return false;
    }
    // A load started from its failure signal can be lost: handled once the engine is done.
    recovery().failed_address = uri;
    if (recovery().failed_source == 0) {
        recovery().failed_source = g_idle_add(on_failed_load_handled, &shell);
    }
    return true; // the engine's own error page is never shown
}

namespace {

void on_network_changed(GNetworkMonitor*, gboolean available, gpointer data) {
    if (available) {
        auto& shell = *static_cast<Shell*>(data);
        network_available(shell.desktop, shell.durum);
    }
}

} // namespace

void connect_page_recovery_signals(Shell& shell) {
    g_signal_connect(shell.view, "notify::is-web-process-responsive",
                     G_CALLBACK(on_responsive_changed), &shell);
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
    recovery().retry_source = 0;
    retry_page(shell.desktop, shell.durum);
    return G_SOURCE_REMOVE;
}
} // namespace

void GtkDesktop::schedule_retry(std::chrono::minutes pause) {
    if (recovery().retry_source != 0) {
        g_source_remove(recovery().retry_source);
    }
    recovery().retry_source =
        freedesktop::add_scaled_timeout_seconds(shell_.durum, pause, on_retry, &shell_);
}

void GtkDesktop::report(std::string_view line) {
    std::fprintf(stderr, "lumiveta: %.*s\n", int(line.size()), line.data());
    std::fflush(stderr);
}

} // namespace lv::gtk3

#include "gtk3/first_load.hpp"

#include "core/first_load.hpp"
#include "core/local_origin.hpp"
#include "freedesktop/time_scale.hpp"

#include <utility>

namespace lv::gtk3 {
namespace {

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data);
void on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data);

void disconnect_watch(Shell& shell) {
    for (const auto handler :
         {reinterpret_cast<gpointer>(on_load_changed), reinterpret_cast<gpointer>(on_load_failed),
          reinterpret_cast<gpointer>(on_process_ended)}) {
        g_signal_handlers_disconnect_by_func(shell.view, handler, &shell);
    }
}

void run_deferred(Shell& shell) {
    if (shell.first_load_over) {
        return; // an idle queued by a second event of the same moment
    }
    if (shell.first_load_bound != 0) {
        g_source_remove(shell.first_load_bound);
        shell.first_load_bound = 0;
    }
    disconnect_watch(shell);
    // Taken out first: work may itself ask for more, which then runs at once.
    auto work = std::exchange(shell.deferred_work, {});
    shell.first_load_over = true;
    for (auto& step : work) {
        step();
    }
}

// At low priority, after what the load event itself queued (the first frame among it).
gboolean on_idle_after_load(gpointer data) {
    run_deferred(*static_cast<Shell*>(data));
    return G_SOURCE_REMOVE;
}

void schedule_after_load(Shell& shell) {
    g_idle_add_full(G_PRIORITY_LOW, on_idle_after_load, &shell, nullptr);
}

gboolean on_bound(gpointer data);

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) {
        return;
    }
    auto& shell = *static_cast<Shell*>(data);
    const char* address = webkit_web_view_get_uri(view);
    if (address == nullptr || address != start_page_address()) {
        schedule_after_load(shell);
        return;
    }
    if (shell.first_load_bound != 0) {
        g_source_remove(shell.first_load_bound);
    }
    shell.first_load_bound =
        freedesktop::add_scaled_timeout(shell.durum, start_page_stay, on_bound, &shell);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
    schedule_after_load(*static_cast<Shell*>(data));
    return FALSE; // others handle the failure itself
}

void on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    schedule_after_load(*static_cast<Shell*>(data));
}

gboolean on_bound(gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    shell.first_load_bound = 0;
    run_deferred(shell);
    return G_SOURCE_REMOVE;
}

} // namespace

void after_first_load(Shell& shell, std::function<void()> work) {
    if (shell.first_load_over) {
        work();
        return;
    }
    shell.deferred_work.push_back(std::move(work));
}

void watch_first_load(Shell& shell) {
    gpointer data = &shell;
    g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), data);
    g_signal_connect(shell.view, "load-failed", G_CALLBACK(on_load_failed), data);
    g_signal_connect(shell.view, "web-process-terminated", G_CALLBACK(on_process_ended), data);
    shell.first_load_bound =
        freedesktop::add_scaled_timeout(shell.durum, first_load_bound, on_bound, &shell);
}

} // namespace lv::gtk3

/*
 * Routes the window's delete request and the view's close signal to the core's close decisions,
 * and starts geometry tracking; the handlers reach the Shell by pointer, so it must outlive them.
 */
#include "gtk3/lifecycle.hpp"

#include "core/events.hpp"
#include "gtk3/window_state.hpp"

namespace lv::gtk3 {
namespace {

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    // TRUE stops GTK from destroying the window, so only keep_open keeps it.
    return close_requested(*static_cast<Shell*>(data)) == CloseOutcome::keep_open;
}

void on_view_close(WebKitWebView* view, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    if (view_close_step(webkit_web_view_is_controlled_by_automation(view) != FALSE) ==
        ViewCloseStep::quit) {
        quit(shell.desktop, shell.durum);
    }
}

} // namespace

void connect_lifecycle_signals(Shell& shell) {
    g_signal_connect(shell.ana, "delete-event", G_CALLBACK(on_delete_event), &shell);
    g_signal_connect(shell.view, "close", G_CALLBACK(on_view_close), &shell);
    track_window_geometry(shell);
}

} // namespace lv::gtk3

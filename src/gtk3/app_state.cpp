/*
 * Keeps the core told whether the main window is in sight and focused. Four signals on shell.ana
 * (show, hide, the is-active notification and window-state changes) all lead to tell_core.
 * tell_core works out the window's whole current state and passes it to window_activity_changed
 * with shell.desktop and shell.durum. Each handler gets the Shell as its signal data, so the Shell
 * must live as long as shell.ana can emit these signals.
 */
#include "gtk3/app_state.hpp"

#include "core/events.hpp"

namespace lv::gtk3 {
namespace {

// A minimised window is out of sight as a hidden one is; desktops that never report the
// state (Wayland) leave only shown and hidden.
WindowActivity activity_of(GtkWindow* window) {
    // Before the window is realized this is null, and the window then counts as not minimised.
    GdkWindow* drawn = gtk_widget_get_window(GTK_WIDGET(window));
    const bool minimised =
        drawn != nullptr && (gdk_window_get_state(drawn) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    // Example: a shown but iconified window gives {false, active}, the same as a hidden one.
    return {gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE && !minimised,
            gtk_window_is_active(window) != FALSE};
}

// Each handler sends the full current state, not the change it saw.
void tell_core(Shell& shell) {
    window_activity_changed(shell.desktop, shell.durum, activity_of(shell.ana));
}

void on_shown_or_hidden(GtkWidget*, gpointer data) {
    tell_core(*static_cast<Shell*>(data));
}

void on_focus_changed(GObject*, GParamSpec*, gpointer data) {
    tell_core(*static_cast<Shell*>(data));
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    // Only iconify changes matter; maximise or fullscreen bits alone are ignored.
    if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) != 0) {
        tell_core(*static_cast<Shell*>(data));
    }
    // FALSE lets GTK's own handling of the event go on.
    return FALSE;
}

} // namespace

void connect_app_state_signals(Shell& shell) {
    g_signal_connect(shell.ana, "show", G_CALLBACK(on_shown_or_hidden), &shell);
    g_signal_connect(shell.ana, "hide", G_CALLBACK(on_shown_or_hidden), &shell);
    g_signal_connect(shell.ana, "notify::is-active", G_CALLBACK(on_focus_changed), &shell);
    g_signal_connect(shell.ana, "window-state-event", G_CALLBACK(on_window_state), &shell);
}

} // namespace lv::gtk3

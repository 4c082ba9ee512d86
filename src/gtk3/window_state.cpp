#include "gtk3/window_state.hpp"

#include "core/events.hpp"

#include <gdk/gdkwayland.h>

namespace lv::gtk3 {
namespace {

// The geometry save planned once the window has been still for a moment; 0 when none.
guint& save_source() {
    static guint source = 0;
    return source;
}

WindowGeometry read_geometry(GtkWindow* window) {
    WindowGeometry g;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    const GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
    g.maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    g.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    g.decorated = gtk_window_get_decorated(window);
    // Without a window manager configure events never come: ask the window itself.
    gtk_window_get_size(window, &g.width, &g.height);
    int x = 0;
    int y = 0;
    gtk_window_get_position(window, &x, &y);
    g.x = x;
    g.y = y;
    return g;
}

// Under Wayland the compositor places windows and never tells a program where: GTK then
// reports 0,0, which would replace the position an X11 desktop saved.
bool position_known(GtkWindow* window) {
    return gtk_widget_get_visible(GTK_WIDGET(window)) &&
           !GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)));
}

gboolean save_later(gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    save_source() = 0;
    save_window_geometry(shell);
    return G_SOURCE_REMOVE;
}

gboolean on_geometry_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    // Moves and resizes come in bursts: write once when they settle.
    if (save_source() != 0) {
        g_source_remove(save_source());
    }
    save_source() = g_timeout_add(500, save_later, &shell);
    return FALSE;
}

} // namespace

void restore_window_geometry(Shell& shell) {
    const WindowGeometry g =
        load_window_geometry(shell.desktop, shell.durum).value_or(WindowGeometry{});
    gtk_window_set_default_size(shell.ana, g.width, g.height);
    gtk_window_set_decorated(shell.ana, g.decorated);
    if (g.x && g.y) {
        gtk_window_move(shell.ana, *g.x, *g.y);
    }
    if (g.maximized) {
        gtk_window_maximize(shell.ana);
    }
    if (g.fullscreen) {
        gtk_window_fullscreen(shell.ana);
    }
}

void track_window_geometry(Shell& shell) {
    g_signal_connect(shell.ana, "configure-event", G_CALLBACK(on_geometry_event), &shell);
    g_signal_connect(shell.ana, "window-state-event", G_CALLBACK(on_geometry_event), &shell);
}

void save_window_geometry(Shell& shell) {
    if (shell.ana) {
        lv::save_window_geometry(shell.desktop, shell.durum, read_geometry(shell.ana),
                                 position_known(shell.ana));
    }
}

CloseOutcome close_requested(Shell& shell) {
    return window_close_requested(shell.desktop, shell.durum, read_geometry(shell.ana),
                                  position_known(shell.ana));
}

} // namespace lv::gtk3

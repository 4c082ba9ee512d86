#include "gtk3/shortcuts.hpp"

#include "core/events.hpp"
#include "gtk3/find_bar.hpp"
#include "gtk3/print.hpp"
#include "gtk3/zoom.hpp"

namespace lv::gtk3 {
namespace {

Modifiers modifiers(guint state) {
    Modifiers m;
    m.control = (state & GDK_CONTROL_MASK) != 0;
    m.shift = (state & GDK_SHIFT_MASK) != 0;
    m.alt = (state & GDK_MOD1_MASK) != 0;
    m.super = (state & (GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK | GDK_MOD4_MASK)) != 0;
    return m;
}

// Every address these reach still passes the navigation policy (decide-policy).
void act(Shell& shell, WindowAction action) {
    switch (action) {
    case WindowAction::none:
        return;
    case WindowAction::zoom_in:
    case WindowAction::zoom_out:
    case WindowAction::zoom_reset:
        change_zoom(shell, action);
        return;
    case WindowAction::find:
    case WindowAction::find_next:
    case WindowAction::find_previous:
    case WindowAction::find_close:
        find_bar_action(shell, action);
        return;
    case WindowAction::print:
        print_page(shell);
        return;
    case WindowAction::reload:
        webkit_web_view_reload(shell.view);
        return;
    case WindowAction::reload_bypassing_cache:
        webkit_web_view_reload_bypass_cache(shell.view);
        return;
    case WindowAction::back:
        webkit_web_view_go_back(shell.view);
        return;
    case WindowAction::forward:
        webkit_web_view_go_forward(shell.view);
        return;
    }
}

// Warning: connected to the window and run before its own handler hands the key to the
// focused view, so that no page can take the shortcuts away from the user.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    const WindowAction action =
        key_action(event->keyval, modifiers(event->state),
                   find_entry_focused() ? KeyFocus::find_entry : KeyFocus::page);
    act(shell, action);
    return action != WindowAction::none;
}

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    if (event->type != GDK_BUTTON_PRESS) {
        return FALSE;
    }
    const WindowAction action = button_action(event->button, modifiers(event->state));
    act(*static_cast<Shell*>(data), action);
    return action != WindowAction::none;
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    double delta_y = 0;
    if (event->direction == GDK_SCROLL_UP) {
        delta_y = -1;
    } else if (event->direction == GDK_SCROLL_DOWN) {
        delta_y = 1;
    } else if (event->direction == GDK_SCROLL_SMOOTH) {
        delta_y = event->delta_y;
    }
    const WindowAction action = scroll_action(delta_y, modifiers(event->state));
    act(*static_cast<Shell*>(data), action);
    return action != WindowAction::none;
}

} // namespace

void connect_shortcuts(Shell& shell) {
    g_signal_connect(shell.ana, "key-press-event", G_CALLBACK(on_key_press), &shell);
    // The view's own handlers run after these, so the page never sees what they take.
    g_signal_connect(shell.view, "button-press-event", G_CALLBACK(on_button_press), &shell);
    g_signal_connect(shell.view, "scroll-event", G_CALLBACK(on_scroll), &shell);
}

} // namespace lv::gtk3

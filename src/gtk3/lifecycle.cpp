#include "gtk3/lifecycle.hpp"

#include "core/lifecycle.hpp"
#include "gtk3/window_state.hpp"

namespace lv::gtk3 {
namespace {

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    save_window_geometry(shell); // hiding loses nothing the user arranged
    return handle_close_request(shell.desktop, shell.durum) == CloseOutcome::keep_open;
}

// Warning: a page's own window.close() asks the view to close too (when the window's
// history holds that page alone), so only a view that WebDriver drives ends the program
// this way: its session ending closes the view. Otherwise a page could end the program
// and with it every notification.
void on_view_close(WebKitWebView* view, gpointer data) {
    if (!webkit_web_view_is_controlled_by_automation(view)) {
        return;
    }
    auto& shell = *static_cast<Shell*>(data);
    quit(shell.desktop, shell.durum);
}

} // namespace

void connect_lifecycle_signals(Shell& shell) {
    g_signal_connect(shell.ana, "delete-event", G_CALLBACK(on_delete_event), &shell);
    g_signal_connect(shell.view, "close", G_CALLBACK(on_view_close), &shell);
    track_window_geometry(shell);
}

} // namespace lv::gtk3

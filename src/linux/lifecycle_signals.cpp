#include "linux/lifecycle_signals.hpp"

#include "core/lifecycle.hpp"
#include "linux/window_state.hpp"

namespace lv::linux_shell {
namespace {

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    save_window_geometry(shell); // hiding loses nothing the user arranged
    return handle_close_request(shell.desktop, shell.durum) == CloseOutcome::keep_open;
}

// A WebDriver session ending asks the view to close: that ends the test program.
void on_view_close(WebKitWebView*, gpointer data) {
    quit_shell(*static_cast<Shell*>(data));
}

} // namespace

void connect_lifecycle_signals(Shell& shell) {
    g_signal_connect(shell.ana, "delete-event", G_CALLBACK(on_delete_event), &shell);
    g_signal_connect(shell.view, "close", G_CALLBACK(on_view_close), &shell);
    track_window_geometry(shell);
}

void quit_shell(Shell& shell) {
    begin_quit(shell.durum);
    if (handle_exit_request(shell.durum, 0)) {
        save_window_geometry(shell);
        g_application_quit(G_APPLICATION(shell.app));
    }
}

} // namespace lv::linux_shell

#include "linux/lifecycle.hpp"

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
    auto& shell = *static_cast<Shell*>(data);
    quit(shell.desktop, shell.durum);
}

} // namespace

void connect_lifecycle_signals(Shell& shell) {
    g_signal_connect(shell.ana, "delete-event", G_CALLBACK(on_delete_event), &shell);
    g_signal_connect(shell.view, "close", G_CALLBACK(on_view_close), &shell);
    track_window_geometry(shell);
}

} // namespace lv::linux_shell

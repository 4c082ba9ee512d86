#include "gtk3/activation.hpp"

namespace lv::gtk3 {

void present_main_window(Shell& shell) {
    if (shell.ana == nullptr) {
        return;
    }
    gtk_window_deiconify(shell.ana);
    gtk_widget_show(GTK_WIDGET(shell.ana));
    if (shell.activation_token) {
        // Marks the window as the answer to that launch, so the desktop lets it take focus.
        gtk_window_set_startup_id(shell.ana, shell.activation_token->c_str());
        shell.activation_token.reset();
    }
    if (shell.activation_time) {
        // The time of the user's click: focus-stealing prevention lets it through.
        gtk_window_present_with_time(shell.ana, *shell.activation_time);
        shell.activation_time.reset();
        return;
    }
    gtk_window_present(shell.ana);
}

} // namespace lv::gtk3

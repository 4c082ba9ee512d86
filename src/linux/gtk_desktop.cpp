/*
 * Carries the core's desktop requests to GLib, libnotify and the shell's window and view. Each
 * window or view call does nothing while that widget has not been made yet. A failure to open an
 * address comes back as GLib's message text.
 */
#include "linux/gtk_desktop.hpp"

#include "linux/shell.hpp"
#include "lumiveta/build_settings.hpp"

#include <libnotify/notify.h>

namespace lv::linux_shell {

void GtkDesktop::notify(std::string_view title, std::optional<std::string_view> body) {
    const std::string t(title);
    const std::string b(body.value_or(""));
    // With no body, libnotify gets null rather than an empty string.
    NotifyNotification* n = notify_notification_new(t.c_str(), body ? b.c_str() : nullptr, nullptr);
    notify_notification_show(n, nullptr); // the user could do nothing with the error
    g_object_unref(n);
}

std::optional<std::string> GtkDesktop::open_with_default(std::string_view address) {
    const std::string uri(address);
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
        return std::nullopt;
    }
    // A failure that gives no GError still comes back with some text.
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

std::optional<std::filesystem::path> GtkDesktop::data_folder() {
    const char* base = g_get_user_data_dir();
    if (base == nullptr || *base == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(base) / std::string(settings::application_id);
}

std::optional<std::string> GtkDesktop::first_preferred_language() {
    // GLib lists the user's language names most preferred first; an empty first name counts as
    // none.
    const gchar* const* names = g_get_language_names();
    if (names == nullptr || names[0] == nullptr || *names[0] == '\0') {
        return std::nullopt;
    }
    return std::string(names[0]);
}

void GtkDesktop::hide_main_window() {
    if (shell_.ana) {
        gtk_widget_hide(GTK_WIDGET(shell_.ana));
    }
}

void GtkDesktop::bring_main_window_forward() {
    if (!shell_.ana) {
        return;
    }
    // The window is deiconified and shown before it is presented, because a minimised or hidden
    // window has to be restored before it can be raised and focused.
    gtk_window_deiconify(shell_.ana);
    gtk_widget_show(GTK_WIDGET(shell_.ana));
    gtk_window_present(shell_.ana);
}

void GtkDesktop::navigate_main_window(std::string_view address) {
    if (shell_.view) {
        webkit_web_view_load_uri(shell_.view, std::string(address).c_str());
    }
}

} // namespace lv::linux_shell

#include "gtk3/desktop.hpp"

#include "core/events.hpp"
#include "core/texts.hpp"
#include "freedesktop/data_folder.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "freedesktop/own_file.hpp"
#include "freedesktop/preferred_languages.hpp"
#include "freedesktop/replace_file.hpp"
#include "gtk3/activation.hpp"
#include "gtk3/engine_choices.hpp"
#include "gtk3/engine_languages.hpp"
#include "gtk3/first_load.hpp"
#include "gtk3/main_window.hpp"
#include "gtk3/own_icons.hpp"
#include "gtk3/shell.hpp"
#include "gtk3/tray.hpp"
#include "gtk3/user_texts.hpp"
#include "gtk3/window_state.hpp"
#include "lumiveta/build_settings.hpp"

namespace lv::gtk3 {

namespace {

// Looked up at the first notification, not at start: the icon theme costs the UI thread.
void choose_notification_icon(Shell& shell) {
    static bool chosen = false;
    if (!chosen) {
        chosen = true;
        shell.notifications.use_icon(notification_icon());
    }
}

} // namespace

void GtkDesktop::notify(std::string_view title, std::optional<std::string_view> body) {
    choose_notification_icon(shell_);
    const auto& texts = user_texts();
    shell_.notifications.send(title, body, texts[Text::notification_open]);
}

void GtkDesktop::notify_for_page(std::string_view title, std::optional<std::string_view> body,
                                 const PageNotification& page) {
    choose_notification_icon(shell_);
    const auto& texts = user_texts();
    shell_.notifications.send(title, body, texts[Text::notification_open], page);
}

Result<void> GtkDesktop::open_with_default(std::string_view address) {
    const std::string uri(address);
    auto context = own(g_app_launch_context_new());
    if (shell_.renderer_switched_off) {
        drop_renderer_choice(context.get());
    }
    ErrorSlot error;
    if (g_app_info_launch_default_for_uri(uri.c_str(), context.get(), error.out())) {
        return {};
    }
    return fail(error.message());
}

std::optional<std::filesystem::path> GtkDesktop::data_folder() {
    const char* base = g_get_user_data_dir();
    if (base == nullptr || *base == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(base) / std::string(settings::application_id);
}

FileKind GtkDesktop::look_at(const std::filesystem::path& path) {
    return freedesktop::look_at(path);
}

OwnFile GtkDesktop::read_file(const std::filesystem::path& path, std::size_t max_bytes) {
    return freedesktop::read_own_file(path, max_bytes);
}

Result<void> GtkDesktop::save_file(const std::filesystem::path& path, std::string_view contents) {
    return freedesktop::replace_file(path, contents);
}

Result<void> GtkDesktop::remove_file(const std::filesystem::path& path) {
    return freedesktop::remove_own_file(path);
}

std::optional<std::string> GtkDesktop::first_preferred_language() {
    return freedesktop::first_preferred_language();
}

StartAtLogin& GtkDesktop::start_at_login() {
    return shell_.start_at_login;
}

void GtkDesktop::create_main_window(bool shown) {
    gtk3::create_main_window(shell_, shown);
    // The tray (its indicator library, the icon's SVG loader, the menu's export on the bus)
    // costs 50-60 ms of the UI thread, which the start page's load needs more: the core
    // makes it when told that load is over.
    after_first_load([this] {
        if (auto built = first_load_over(*this, shell_.durum); !built) {
            fail_start(built.error());
        }
    });
}

void GtkDesktop::hide_main_window() {
    if (shell_.ana) {
        gtk_widget_hide(GTK_WIDGET(shell_.ana));
    }
}

void GtkDesktop::bring_main_window_forward() {
    present_main_window(shell_);
}

void GtkDesktop::navigate_main_window(std::string_view address) {
    if (shell_.view) {
        webkit_web_view_load_uri(shell_.view, std::string(address).c_str());
    }
}

void GtkDesktop::replace_main_window_page(std::string_view address) {
    if (shell_.view == nullptr) {
        return;
    }
    // Its process ended, the page has nothing left to cancel the load with; the engine
    // starts a new process for the load.
    webkit_web_view_terminate_web_process(shell_.view);
    webkit_web_view_load_uri(shell_.view, std::string(address).c_str());
}

void GtkDesktop::end_page_process() {
    if (shell_.view != nullptr) {
        webkit_web_view_terminate_web_process(shell_.view);
    }
}

void GtkDesktop::evaluate_in_main_window(std::string_view script) {
    if (shell_.view == nullptr) {
        return;
    }
    // In the page's own world, where the bridge put __lvOlay; nobody waits for it.
    webkit_web_view_evaluate_javascript(shell_.view, script.data(), gssize(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

Result<void> GtkDesktop::build_tray(std::span<const MenuEntry> menu) {
    return gtk3::build_tray(shell_, menu);
}

void GtkDesktop::set_tray_mark(std::string_view id, bool checked) {
    gtk3::set_tray_mark(shell_, id, checked);
}

bool GtkDesktop::tray_shown() {
    return shell_.tray_host;
}

void GtkDesktop::end_event_loop() {
    save_window_geometry(shell_); // what the user arranged outlives the run
    g_application_quit(G_APPLICATION(shell_.app));
}

std::optional<std::filesystem::path> GtkDesktop::cache_folder() {
    return freedesktop::cache_folder();
}

Result<void> GtkDesktop::prepare_writable_folder(const std::filesystem::path& folder) {
    return freedesktop::prepare_writable_folder(folder);
}

Result<void> GtkDesktop::prepare_private_file(const std::filesystem::path& file) {
    return freedesktop::prepare_private_file(file);
}

} // namespace lv::gtk3

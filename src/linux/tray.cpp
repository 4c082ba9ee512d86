#include "linux/tray.hpp"

#include "core/tray_menu.hpp"
#include "linux/autostart.hpp"
#include "linux/lifecycle_signals.hpp"
#include "lumiveta/build_settings.hpp"
#include "lumiveta/tray_image.hpp"

#include <cerrno>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <libayatana-appindicator/app-indicator.h>

namespace lv::linux_shell {
namespace {

constexpr const char* entry_id_key = "lv-tray-id";
constexpr const char* icon_name = "lumiveta-tray";

std::string error_text(GError* error) {
    std::string text = error ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

void on_entry_activate(GtkMenuItem* item, gpointer data);

class GtkTrayControls final : public TrayControls {
  public:
    explicit GtkTrayControls(Shell& shell) : shell_(shell) {}

    void evaluate_in_main_window(std::string_view script) override {
        if (shell_.view == nullptr) {
            return;
        }
        // In the page's own world, where the bridge put __lvOlay; nobody waits for it.
        webkit_web_view_evaluate_javascript(shell_.view, script.data(), gssize(script.size()),
                                            nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    void set_start_at_login_mark(bool checked) override {
        GtkCheckMenuItem* item = shell_.start_at_login_item;
        if (item == nullptr) {
            return;
        }
        // Setting the mark activates the item: it must not count as the user's choice.
        g_signal_handlers_block_by_func(item, reinterpret_cast<gpointer>(on_entry_activate),
                                        &shell_);
        gtk_check_menu_item_set_active(item, checked);
        g_signal_handlers_unblock_by_func(item, reinterpret_cast<gpointer>(on_entry_activate),
                                          &shell_);
    }

    void end_application() override { quit_shell(shell_); }

  private:
    Shell& shell_;
};

void on_entry_activate(GtkMenuItem* item, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), entry_id_key));
    if (id == nullptr) {
        return;
    }
    GtkTrayControls controls(shell);
    XdgAutostart start_at_login;
    handle_tray_menu_event(id, shell.desktop, controls, start_at_login, shell.durum);
}

GtkWidget* make_item(Shell& shell, const MenuEntry& entry) {
    if (entry.kind == MenuEntryKind::separator) {
        return gtk_separator_menu_item_new();
    }
    const std::string text(entry.text);
    GtkWidget* item = nullptr;
    if (entry.kind == MenuEntryKind::check) {
        item = gtk_check_menu_item_new_with_label(text.c_str());
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
        shell.start_at_login_item = GTK_CHECK_MENU_ITEM(item);
    } else {
        item = gtk_menu_item_new_with_label(text.c_str());
    }
    g_object_set_data_full(G_OBJECT(item), entry_id_key,
                           g_strndup(entry.id.data(), entry.id.size()), g_free);
    // Connected after the mark is set, so that setting it is not taken for a click.
    g_signal_connect(item, "activate", G_CALLBACK(on_entry_activate), &shell);
    return item;
}

GtkMenu* make_menu(Shell& shell) {
    const TextTable& texts = choose_texts(shell.desktop.first_preferred_language());
    XdgAutostart start_at_login;
    GtkMenu* menu = GTK_MENU(gtk_menu_new());
    for (const MenuEntry& entry : tray_menu(texts, start_at_login_mark(start_at_login))) {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), make_item(shell, entry));
    }
    gtk_widget_show_all(GTK_WIDGET(menu));
    return menu;
}

// Decoded once at start, so that a broken image fails start-up here and not in the panel.
std::optional<std::string> check_icon_decodes() {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (loader == nullptr) {
        return "no PNG decoder for the tray image";
    }
    GError* error = nullptr;
    const bool decoded = gdk_pixbuf_loader_write(loader, embedded::tray_image_png,
                                                 embedded::tray_image_png_size, &error) &&
                         gdk_pixbuf_loader_close(loader, &error) &&
                         gdk_pixbuf_loader_get_pixbuf(loader) != nullptr;
    gdk_pixbuf_loader_close(loader, nullptr); // a loader is closed even when it failed
    g_object_unref(loader);
    if (!decoded) {
        return "the tray image cannot be decoded: " + error_text(error);
    }
    return std::nullopt;
}

// The tray protocol carries an icon name and a folder, not pixels: the image goes to a
// private folder of ours that the panel can read.
std::string icon_folder() {
    gchar* path = g_build_filename(g_get_user_runtime_dir(),
                                   std::string(settings::application_id).c_str(), nullptr);
    std::string folder(path);
    g_free(path);
    return folder;
}

std::optional<std::string> write_icon(const std::string& folder) {
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        return "cannot make the folder of the tray image: " + std::string(g_strerror(errno));
    }
    const std::string file = folder + "/" + icon_name + ".png";
    GError* error = nullptr;
    if (!g_file_set_contents(file.c_str(), reinterpret_cast<const gchar*>(embedded::tray_image_png),
                             gssize(embedded::tray_image_png_size), &error)) {
        return "cannot write the tray image: " + error_text(error);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> build_tray(Shell& shell) {
    if (auto error = check_icon_decodes()) {
        return error;
    }
    const std::string folder = icon_folder();
    if (auto error = write_icon(folder)) {
        return error;
    }
    GtkMenu* menu = make_menu(shell);
    const std::string id(tray_id);
    AppIndicator* indicator = app_indicator_new_with_path(
        id.c_str(), icon_name, APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder.c_str());
    if (indicator == nullptr) {
        gtk_widget_destroy(GTK_WIDGET(menu));
        return "cannot create the tray icon";
    }
    // The title is the tooltip of the icon; no label stands next to it.
    app_indicator_set_title(indicator, std::string(settings::product_name).c_str());
    // The indicator opens the menu on a click by itself; clicks on the icon do nothing else.
    app_indicator_set_menu(indicator, menu);
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    shell.tray_icon = G_OBJECT(indicator); // lives until the program ends
    return std::nullopt;
}

} // namespace lv::linux_shell

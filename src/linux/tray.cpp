#include "linux/tray.hpp"

#include "core/tray.hpp"
#include "linux/glib_ptr.hpp"
#include "linux/png.hpp"
#include "lumiveta/build_settings.hpp"
#include "lumiveta/tray_image.hpp"

#include <cerrno>
#include <glib/gstdio.h>
#include <libayatana-appindicator/app-indicator.h>

namespace lv::linux_shell {
namespace {

constexpr const char* entry_id_key = "lv-tray-id";
constexpr const char* icon_name = "lumiveta-tray";

void on_entry_activate(GtkMenuItem* item, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), entry_id_key));
    if (id == nullptr) {
        return;
    }
    handle_tray_menu_event(id, shell.desktop, shell.durum);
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
    GtkMenu* menu = GTK_MENU(gtk_menu_new());
    for (const MenuEntry& entry : tray_menu(texts, start_at_login_mark(shell.start_at_login))) {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), make_item(shell, entry));
    }
    gtk_widget_show_all(GTK_WIDGET(menu));
    return menu;
}

// Decoded once at start, so that a broken image fails start-up here and not in the panel.
Result<void> check_icon_decodes() {
    if (auto image = decode_png(embedded::tray_image_png, embedded::tray_image_png_size); !image) {
        return fail("the tray image cannot be decoded: " + image.error());
    }
    return {};
}

// The tray protocol carries an icon name and a folder, not pixels: the image goes to a
// private folder of ours that the panel can read.
std::string icon_folder() {
    return own(g_build_filename(g_get_user_runtime_dir(),
                                std::string(settings::application_id).c_str(), nullptr))
        .get();
}

Result<void> write_icon(const std::string& folder) {
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        return fail("cannot make the folder of the tray image: " + std::string(g_strerror(errno)));
    }
    const std::string file = folder + "/" + icon_name + ".png";
    ErrorSlot error;
    if (!g_file_set_contents(file.c_str(), reinterpret_cast<const gchar*>(embedded::tray_image_png),
                             gssize(embedded::tray_image_png_size), error.out())) {
        return fail("cannot write the tray image: " + error.message());
    }
    return {};
}

} // namespace

Result<void> build_tray(Shell& shell) {
    if (auto decoded = check_icon_decodes(); !decoded) {
        return decoded;
    }
    const std::string folder = icon_folder();
    if (auto written = write_icon(folder); !written) {
        return written;
    }
    // Workaround: the indicator's fallback icon (used when no StatusNotifier host is on the
    // bus) looks for our folder in the default icon theme's search path with a loop that
    // reads past the end of that list when the folder is missing from it, and can crash.
    // With the folder in the list the loop stops on it. Remove once the indicator library
    // bounds that loop by the list's length.
    gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), folder.c_str());
    GtkMenu* menu = make_menu(shell);
    const std::string id(tray_id);
    AppIndicator* indicator = app_indicator_new_with_path(
        id.c_str(), icon_name, APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder.c_str());
    if (indicator == nullptr) {
        gtk_widget_destroy(GTK_WIDGET(menu));
        return fail("cannot create the tray icon");
    }
    // The title is the tooltip of the icon; no label stands next to it.
    app_indicator_set_title(indicator, std::string(settings::product_name).c_str());
    // The indicator opens the menu on a click by itself; clicks on the icon do nothing else.
    app_indicator_set_menu(indicator, menu);
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    shell.tray_icon = G_OBJECT(indicator); // lives until the program ends
    return {};
}

void set_tray_start_at_login_mark(Shell& shell, bool checked) {
    GtkCheckMenuItem* item = shell.start_at_login_item;
    if (item == nullptr) {
        return;
    }
    // Setting the mark activates the item: it must not count as the user's choice.
    g_signal_handlers_block_by_func(item, reinterpret_cast<gpointer>(on_entry_activate), &shell);
    gtk_check_menu_item_set_active(item, checked);
    g_signal_handlers_unblock_by_func(item, reinterpret_cast<gpointer>(on_entry_activate), &shell);
}

} // namespace lv::linux_shell

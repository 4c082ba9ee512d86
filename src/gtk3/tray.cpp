#include "gtk3/tray.hpp"

#include "gtk3/own_icons.hpp"

#include "core/texts.hpp"
#include "core/tray.hpp"
#include "freedesktop/data_folder.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "freedesktop/replace_file.hpp"
#include "gtk3/shell.hpp"
#include "gtk3/tray_focus.hpp"
#include "gtk3/tray_registration.hpp"
#include "gtk3/user_texts.hpp"
#include "lumiveta/build_settings.hpp"
#include "lumiveta/tray_symbolic.hpp"

#include <libayatana-appindicator/app-indicator.h>
#include <memory>

namespace lv::gtk3 {
namespace {

// The tray icon (an AppIndicator) with its menu; lives until the program ends.
GObject*& tray_icon() {
    static GObject* icon = nullptr;
    return icon;
}

constexpr const char* entry_id_key = "lv-tray-id";

void on_entry_activate(GtkMenuItem* item, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), entry_id_key));
    if (id == nullptr) {
        return;
    }
    // The window comes forward with what the panel sent along with the click, if anything.
    take_tray_click(shell);
    handle_tray_menu_event(id, shell.desktop, shell.durum);
    shell.activation_token.reset();
    shell.activation_time.reset();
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
    } else {
        item = gtk_menu_item_new_with_label(text.c_str());
    }
    g_object_set_data_full(G_OBJECT(item), entry_id_key,
                           g_strndup(entry.id.data(), entry.id.size()), g_free);
    // Connected after the mark is set, so that setting it is not taken for a click.
    g_signal_connect(item, "activate", G_CALLBACK(on_entry_activate), &shell);
    return item;
}

GtkMenu* make_menu(Shell& shell, std::span<const MenuEntry> entries) {
    GtkMenu* menu = GTK_MENU(gtk_menu_new());
    for (const MenuEntry& entry : entries) {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), make_item(shell, entry));
    }
    gtk_widget_show_all(GTK_WIDGET(menu));
    return menu;
}

std::string icon_name() {
    return std::string(settings::application_id) + "-tray-symbolic";
}

// Decoded once at start, at the size the panel asks for, so that a broken image fails
// start-up here and not in the panel.
Result<void> check_icon_decodes() {
    auto stream = own(g_memory_input_stream_new_from_data(
        embedded::tray_symbolic_svg, gssize(embedded::tray_symbolic_svg_size), nullptr));
    ErrorSlot error;
    auto image =
        own(gdk_pixbuf_new_from_stream_at_scale(stream.get(), 44, 44, TRUE, nullptr, error.out()));
    if (!image) {
        return fail("the tray image cannot be decoded: " + error.message());
    }
    return {};
}

Result<void> write_icon(const std::string& folder) {
    if (auto made = freedesktop::prepare_writable_folder(folder); !made) {
        return fail("cannot make the folder of the tray image: " + made.error());
    }
    const std::string file = folder + "/" + icon_name() + ".svg";
    const std::string_view image(reinterpret_cast<const char*>(embedded::tray_symbolic_svg),
                                 embedded::tray_symbolic_svg_size);
    if (auto written = freedesktop::replace_file(file, image); !written) {
        return fail("cannot write the tray image: " + written.error());
    }
    return {};
}

// The indicator, with the symbolic icon by name: from the icon theme where the package
// installed it, else from our own folder.
Result<AppIndicator*> make_indicator() {
    const std::string id(tray_id);
    const std::string name = icon_name();
    if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), name.c_str())) {
        return app_indicator_new(id.c_str(), name.c_str(),
                                 APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    }
    const std::string folder = own_icon_folder();
    if (auto written = write_icon(folder); !written) {
        return fail(written.error());
    }
    // Workaround: the indicator's fallback icon (used when no StatusNotifier host is on the
    // bus) looks for our folder in the default icon theme's search path with a loop that
    // reads past the end of that list when the folder is missing from it, and can crash.
    // With the folder in the list the loop stops on it. Remove once the indicator library
    // bounds that loop by the list's length (an installed icon does not need it).
    gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), folder.c_str());
    return app_indicator_new_with_path(id.c_str(), name.c_str(),
                                       APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder.c_str());
}

} // namespace

Result<void> build_tray(Shell& shell, std::span<const MenuEntry> entries) {
    if (auto decoded = check_icon_decodes(); !decoded) {
        return decoded;
    }
    auto made = make_indicator();
    if (!made || made.value() == nullptr) {
        return fail(made ? "cannot create the tray icon" : made.error());
    }
    AppIndicator* indicator = made.value();
    GtkMenu* menu = make_menu(shell, entries);
    // The title is the tooltip of the icon and, with the icon's description, what a screen
    // reader says of it; no label stands next to it.
    const auto& texts = user_texts();
    app_indicator_set_title(indicator, std::string(texts[Text::tray_title]).c_str());
    app_indicator_set_icon_full(indicator, icon_name().c_str(),
                                std::string(texts[Text::tray_description]).c_str());
    // The indicator opens the menu on a click by itself; clicks on the icon do nothing else.
    app_indicator_set_menu(indicator, menu);
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    tray_icon() = G_OBJECT(indicator); // lives until the program ends
    follow_tray_watcher(shell, indicator);
    follow_tray_clicks(indicator);
    return {};
}

void set_tray_mark(Shell& shell, std::string_view id, bool checked) {
    if (tray_icon() == nullptr) {
        return;
    }
    GtkMenu* menu = app_indicator_get_menu(APP_INDICATOR(tray_icon()));
    std::unique_ptr<GList, decltype(&g_list_free)> items(
        menu ? gtk_container_get_children(GTK_CONTAINER(menu)) : nullptr, g_list_free);
    for (GList* node = items.get(); node != nullptr; node = node->next) {
        const auto* item_id =
            static_cast<const char*>(g_object_get_data(G_OBJECT(node->data), entry_id_key));
        if (!GTK_IS_CHECK_MENU_ITEM(node->data) || item_id == nullptr || id != item_id) {
            continue;
        }
        auto* item = GTK_CHECK_MENU_ITEM(node->data);
        // Setting the mark activates the item: it must not count as the user's choice.
        g_signal_handlers_block_by_func(item, reinterpret_cast<gpointer>(on_entry_activate),
                                        &shell);
        gtk_check_menu_item_set_active(item, checked);
        g_signal_handlers_unblock_by_func(item, reinterpret_cast<gpointer>(on_entry_activate),
                                          &shell);
    }
}

} // namespace lv::gtk3

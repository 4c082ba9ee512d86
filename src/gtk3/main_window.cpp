#include "gtk3/main_window.hpp"

#include "core/local_origin.hpp"
#include "core/main_window.hpp"
#include "core/page_script.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "gtk3/app_state.hpp"
#include "gtk3/context_menu.hpp"
#include "gtk3/first_load.hpp"
#include "gtk3/lifecycle.hpp"
#include "gtk3/navigation.hpp"
#include "gtk3/page_recovery.hpp"
#include "gtk3/permissions.hpp"
#include "gtk3/png.hpp"
#include "gtk3/shortcuts.hpp"
#include "gtk3/spelling.hpp"
#include "gtk3/view_accessible.hpp"
#include "gtk3/view_events.hpp"
#include "gtk3/window_state.hpp"
#include "lumiveta/build_settings.hpp"
#include "lumiveta/window_icons.hpp"

#include <memory>
#include <vector>

#ifdef LUMIVETA_AUTOMATION
#include "gtk3/automation.hpp"
#include "gtk3/benchmark_mode.hpp"
#endif

namespace lv::gtk3 {
namespace {

void add_script(WebKitUserContentManager* content, const InjectedScript& injected) {
    const auto frames = injected.frames == ScriptFrames::top_frame_only
                            ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                            : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
    const std::string world(injected.world);
    std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> script(
        world.empty()
            ? webkit_user_script_new(injected.source.c_str(), frames,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)
            : webkit_user_script_new_for_world(injected.source.c_str(), frames,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               world.c_str(), nullptr, nullptr),
        webkit_user_script_unref);
    webkit_user_content_manager_add_script(content, script.get());
}

Owned<WebKitUserContentManager> make_content_manager(const Shell& shell) {
    auto content = own(webkit_user_content_manager_new());
    for (const InjectedScript& script :
         injected_scripts(shell.durum.test_hosts, shell.durum.time_scale)) {
        add_script(content.get(), script);
    }
    return content;
}

WebKitWebView* make_view(Shell& shell) {
    const auto content = make_content_manager(shell);
    gboolean automated = FALSE;
#ifdef LUMIVETA_AUTOMATION
    automated = automation_requested();
#endif
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.context,
                                              "user-content-manager", content.get(),
                                              "is-controlled-by-automation", automated, nullptr));
    return view;
}

// The window icons are built into the program, at every size the package installs, so
// that each desktop picks the one it draws at; a size that does not decode is left out,
// and a window without any still works.
void set_window_icons(GtkWindow* window) {
    std::vector<Owned<GdkPixbuf>> decoded;
    std::unique_ptr<GList, decltype(&g_list_free)> icons(nullptr, g_list_free);
    for (const auto& image : embedded::window_icons) {
        if (auto icon = decode_png(image.bytes, image.size)) {
            icons.reset(g_list_append(icons.release(), icon->get()));
            decoded.push_back(std::move(icon.value()));
        }
    }
    gtk_window_set_icon_list(window, icons.get()); // takes its own references
}

GtkWindow* make_window(Shell& shell) {
    GtkWindow* window = GTK_WINDOW(gtk_application_window_new(shell.app));
    gtk_widget_set_name(GTK_WIDGET(window), std::string(main_window_label).c_str());
    gtk_window_set_title(window, std::string(settings::product_name).c_str());
    gtk_window_set_decorated(window, TRUE);
    GdkGeometry hints{};
    hints.min_width = min_window_width;
    hints.min_height = min_window_height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    return window;
}

// A window that is never shown never allocates its children: the page would lay out in a
// view of 0 by 0 pixels, and the engine keeps some of what it measured there (buttons whose
// text wrapped at that width stay tall) after the window is shown at its real size.
// Realizing the window sizes it, and the view in it, without mapping anything on screen.
void give_hidden_view_its_size(GtkWindow* window) {
    gtk_widget_realize(GTK_WIDGET(window));
}

} // namespace

void create_main_window(Shell& shell, bool shown) {
    shell.ana = make_window(shell);
    shell.view = make_view(shell);
    // A column, so that the find bar can go above the page, outside of it, when first used.
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(shell.view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(shell.ana), column);
    gtk_widget_show(GTK_WIDGET(shell.view));
    gtk_widget_show(column);
    restore_window_geometry(shell);
    connect_view_events(shell);
    connect_permission_signals(shell);
    connect_navigation_signals(shell);
    connect_context_menu(shell);
    connect_lifecycle_signals(shell);
    connect_app_state_signals(shell);
    name_view_for_screen_readers(shell);
    connect_page_recovery_signals(shell);
    connect_shortcuts(shell);
#ifdef LUMIVETA_AUTOMATION
    enable_benchmark(shell);
#endif
    watch_first_load(shell);
    // Load first: the web process starts only now, and it is the slowest part of start-up.
    webkit_web_view_load_uri(shell.view, start_page_address().c_str());
    // Decoding the icon loads an image module: done while the web process starts.
    set_window_icons(shell.ana);
    // Listing the dictionaries loads the spelling library's back ends and reads a
    // dictionary (60-130 ms of the UI thread): the start page's fields check no spelling.
    after_first_load([&shell] { apply_spell_checking_once_shown(shell.ana, shell.context); });
    if (shown) {
        gtk_widget_show(GTK_WIDGET(shell.ana));
    } else {
        give_hidden_view_its_size(shell.ana);
    }
}

} // namespace lv::gtk3

#include "gtk3/view_accessible.hpp"

#include "lumiveta/build_settings.hpp"

#include <string>

namespace lv::gtk3 {

// Tab past a page's last control (Shift+Tab before its first) hands the focus from the page
// to the window; the view, its only child, takes it back without focusing any control of
// the page, and a screen reader meets the view's own accessible, which GTK leaves unnamed.
// Named after the window, it says where the focus is. (The start page keeps Tab inside its
// card and never gets there; a company page may.)
void name_view_for_screen_readers(Shell& shell) {
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(shell.view));
    atk_object_set_name(accessible, std::string(settings::product_name).c_str());
}

} // namespace lv::gtk3

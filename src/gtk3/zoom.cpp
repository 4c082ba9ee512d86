/*
 * Hands the core the shown address, plus the current level for a shortcut, and applies whatever
 * zoom level the core returns to the view.
 */
#include "gtk3/zoom.hpp"

#include "core/events.hpp"

namespace lv::gtk3 {
namespace {

std::string shown_address(Shell& shell) {
    const char* uri = webkit_web_view_get_uri(shell.view);
    // Before anything has loaded the view has no address, and the core then gets an empty string
    // rather than a null pointer.
    return uri ? uri : "";
}

} // namespace

void zoom_see_load(Shell& shell, WebKitLoadEvent event) {
    if (event == WEBKIT_LOAD_COMMITTED) {
        webkit_web_view_set_zoom_level(
            shell.view, page_committed_zoom(shell.desktop, shell.durum, shown_address(shell)));
    }
}

void change_zoom(Shell& shell, WindowAction action) {
    webkit_web_view_set_zoom_level(
        shell.view, zoom_key_pressed(shell.desktop, shell.durum, shown_address(shell), action,
                                     webkit_web_view_get_zoom_level(shell.view)));
}

} // namespace lv::gtk3

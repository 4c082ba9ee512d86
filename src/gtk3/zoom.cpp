#include "gtk3/zoom.hpp"

#include "core/zoom.hpp"

namespace lv::gtk3 {
namespace {

std::string shown_address(Shell& shell) {
    const char* uri = webkit_web_view_get_uri(shell.view);
    return uri ? uri : "";
}

} // namespace

void zoom_see_load(Shell& shell, WebKitLoadEvent event) {
    if (event != WEBKIT_LOAD_COMMITTED) {
        return;
    }
    webkit_web_view_set_zoom_level(
        shell.view, zoom_on_commit(shown_address(shell), shell.durum.test_hosts, [&shell] {
            return load_zoom_levels(shell.desktop, shell.durum);
        }));
}

void change_zoom(Shell& shell, WindowAction action) {
    const ZoomStep step = zoom_on_key(shown_address(shell), shell.durum.test_hosts, action,
                                      webkit_web_view_get_zoom_level(shell.view), [&shell] {
                                          return load_zoom_levels(shell.desktop, shell.durum);
                                      });
    webkit_web_view_set_zoom_level(shell.view, step.level);
    if (step.save) {
        save_zoom_levels(shell.desktop, shell.durum, *step.save);
    }
}

} // namespace lv::gtk3

#include "gtk3/zoom.hpp"

#include "core/zoom.hpp"
#include "gtk3/data_files.hpp"

namespace lv::gtk3 {
namespace {

ZoomLevels load_levels(Shell& shell) {
    return zoom_levels_from_json(read_data_file(shell, zoom_file_name, max_zoom_file_size));
}

void save_levels(Shell& shell, const ZoomLevels& levels) {
    // A failed save keeps the last good levels; the zoom shown is right either way.
    static_cast<void>(save_data_file(shell, zoom_file_name, zoom_levels_to_json(levels)));
}

std::optional<std::string> shown_host(Shell& shell) {
    const char* uri = webkit_web_view_get_uri(shell.view);
    return zoom_host(uri ? uri : "", shell.durum.test_hosts);
}

} // namespace

void zoom_see_load(Shell& shell, WebKitLoadEvent event) {
    if (event != WEBKIT_LOAD_COMMITTED) {
        return;
    }
    const auto host = shown_host(shell);
    webkit_web_view_set_zoom_level(shell.view,
                                   host ? zoom_for(load_levels(shell), *host) : default_zoom);
}

void change_zoom(Shell& shell, WindowAction action) {
    const double now = webkit_web_view_get_zoom_level(shell.view);
    const double level = action == WindowAction::zoom_in    ? zoom_in(now)
                         : action == WindowAction::zoom_out ? zoom_out(now)
                                                            : default_zoom;
    webkit_web_view_set_zoom_level(shell.view, level);
    if (const auto host = shown_host(shell)) {
        ZoomLevels levels = load_levels(shell);
        remember_zoom(levels, *host, level);
        save_levels(shell, levels);
    }
}

} // namespace lv::gtk3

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

std::string shown_address(Shell& shell) {
    const char* uri = webkit_web_view_get_uri(shell.view);
    return uri ? uri : "";
}

} // namespace

void zoom_see_load(Shell& shell, WebKitLoadEvent event) {
    if (event != WEBKIT_LOAD_COMMITTED) {
        return;
    }
    webkit_web_view_set_zoom_level(shell.view,
                                   zoom_on_commit(shown_address(shell), shell.durum.test_hosts,
                                                  [&shell] { return load_levels(shell); }));
}

void change_zoom(Shell& shell, WindowAction action) {
    const ZoomStep step = zoom_on_key(shown_address(shell), shell.durum.test_hosts, action,
                                      webkit_web_view_get_zoom_level(shell.view),
                                      [&shell] { return load_levels(shell); });
    webkit_web_view_set_zoom_level(shell.view, step.level);
    if (step.save) {
        save_levels(shell, *step.save);
    }
}

} // namespace lv::gtk3

/*
 * Keeps a zoom level per host in a JSON file in the data folder and applies it each time a page
 * commits. load_levels rereads the file on every use and keeps no copy, so change_zoom merges the
 * new level into what is on disk before writing it back. Pages with no host, and runs with no data
 * folder, get default_zoom and save nothing. connect_zoom_signals must run once after the view
 * exists for stored levels to take effect.
 */
#include "linux/zoom.hpp"

#include "core/zoom.hpp"

#include <fstream>
#include <iterator>

namespace lv::linux_shell {
namespace {

std::optional<std::filesystem::path> zoom_file(Shell& shell) {
    const auto folder = shell.desktop.data_folder();
    if (!folder) {
        return std::nullopt;
    }
    return *folder / zoom_file_name;
}

// A missing or unreadable file reads as zero bytes, so the empty text goes to
// zoom_levels_from_json like any other content.
ZoomLevels load_levels(Shell& shell) {
    const auto path = zoom_file(shell);
    if (!path) {
        return {};
    }
    std::ifstream in(*path, std::ios::binary);
    // One byte past the bound is enough to tell an oversized file: never read all of it.
    std::string text(max_zoom_file_size + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount is what was actually read: a 10-byte file keeps 10 bytes, an oversized one
    // max_zoom_file_size + 1.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return zoom_levels_from_json(text);
}

void save_levels(Shell& shell, const ZoomLevels& levels) {
    const auto path = zoom_file(shell);
    if (!path || !shell.desktop.prepare_writable_folder(path->parent_path())) {
        return;
    }
    // A failed save keeps the last good levels; the zoom shown is right either way.
    static_cast<void>(shell.desktop.save_file(*path, zoom_levels_to_json(levels)));
}

std::optional<std::string> shown_host(Shell& shell) {
    const char* uri = webkit_web_view_get_uri(shell.view);
    return zoom_host(uri ? uri : "", shell.durum.test_hosts);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED) {
        return;
    }
    auto& shell = *static_cast<Shell*>(data);
    const auto host = shown_host(shell);
    webkit_web_view_set_zoom_level(view, host ? zoom_for(load_levels(shell), *host) : default_zoom);
}

} // namespace

void change_zoom(Shell& shell, WindowAction action) {
    const double now = webkit_web_view_get_zoom_level(shell.view);
    // Any action other than zoom_in or zoom_out resets to default_zoom.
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

void connect_zoom_signals(Shell& shell) {
    g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);
}

} // namespace lv::linux_shell

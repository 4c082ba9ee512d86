#include "gtk3/zoom.hpp"

#include "core/zoom.hpp"

namespace lv::gtk3 {
namespace {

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
    webkit_web_view_set_zoom_level(
        view, host ? zoom_for(load_zoom_levels(shell.desktop, shell.durum), *host) : default_zoom);
}

} // namespace

void change_zoom(Shell& shell, WindowAction action) {
    const double now = webkit_web_view_get_zoom_level(shell.view);
    const double level = action == WindowAction::zoom_in    ? zoom_in(now)
                         : action == WindowAction::zoom_out ? zoom_out(now)
                                                            : default_zoom;
    webkit_web_view_set_zoom_level(shell.view, level);
    if (const auto host = shown_host(shell)) {
        ZoomLevels levels = load_zoom_levels(shell.desktop, shell.durum);
        remember_zoom(levels, *host, level);
        save_zoom_levels(shell.desktop, shell.durum, levels);
    }
}

void connect_zoom_signals(Shell& shell) {
    g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);
}

} // namespace lv::gtk3

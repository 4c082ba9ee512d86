// The Linux shell: the GTK application, its main window and the Durum record.
#pragma once

#include "core/durum.hpp"
#include "core/events.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "freedesktop/notification_text.hpp"
#include "freedesktop/start_at_login.hpp"
#include "gtk3/desktop.hpp"

#include <chrono>
#include <gtk/gtk.h>
#include <optional>
#include <string>
#include <webkit2/webkit2.h>

namespace lv::gtk3 {

// Everything the platform handlers share; one instance lives for the whole process.
struct Shell {
    Durum durum;
    GtkApplication* app = nullptr;
    WebKitWebContext* context = nullptr;
    GtkWindow* ana = nullptr;
    WebKitWebView* view = nullptr;
    freedesktop::XdgAutostart start_at_login;
    freedesktop::Notifications notifications;
    GtkDesktop desktop{*this};
    // The activation token of the launch or reopen request being handled, if it brought one.
    std::optional<std::string> activation_token;
    // The X11 time of the tray click being handled, where it brought one and no token.
    std::optional<guint32> activation_time;

    // Whether a StatusNotifier host (through its watcher) is on the bus to show the icon.
    bool tray_host = true;
    // Whether this run switched the engine's DMA-BUF renderer off (see engine_choices).
    bool renderer_switched_off = false;
};

// Start-up failure: the message on stderr, then status 1; no window or tray remains.
[[noreturn]] void fail_start(const std::string& error);

} // namespace lv::gtk3

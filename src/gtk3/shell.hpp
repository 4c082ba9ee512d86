// The Linux shell: the GTK application, its main window and the Durum record.
#pragma once

#include "core/durum.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "freedesktop/notification_text.hpp"
#include "freedesktop/start_at_login.hpp"
#include "gtk3/desktop.hpp"

#include <chrono>
#include <functional>
#include <gtk/gtk.h>
#include <optional>
#include <string>
#include <vector>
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
    // The find bar above the page, with its entry and the count it shows.
    GtkSearchBar* find_bar = nullptr;
    GtkWidget* find_entry = nullptr;
    GtkLabel* find_status = nullptr;
    // The tray icon (an AppIndicator) with its menu; lives until the program ends.
    GObject* tray_icon = nullptr;
    // The script context the engine reads the frames' messages in (see permissions.cpp).
    Owned<JSCContext> frame_message_context;
    // When the page's process last answered the sign of life asked on the user's input
    // (page_recovery).
    std::optional<std::chrono::steady_clock::time_point> life_answered;
    // A company page that could not load, handled once the engine has finished with the
    // failed load (a load started from its failure signal can be lost).
    std::string failed_address;
    // The activation token of the launch or reopen request being handled, if it brought one.
    std::optional<std::string> activation_token;
    // The X11 time of the tray click being handled, where it brought one and no token.
    std::optional<guint32> activation_time;
    // Work waiting for the end of the window's first load (see first_load).
    std::vector<std::function<void()>> deferred_work;

    // Pending GLib sources, 0 when none: the geometry save, the retry of a page that kept
    // failing, the bound of an unresponsive web process, the bound of the sign of life, the
    // failed load's handling, and the bound on the first load.
    guint save_geometry_source = 0;
    guint retry_source = 0;
    guint hang_source = 0;
    guint life_source = 0;
    guint failed_source = 0;
    guint first_load_bound = 0;
    // Which sign-of-life question is the open one.
    unsigned life_question = 0;
    // Permission dialogs open for a clipboard read, which holds the page's process meanwhile.
    int clipboard_questions = 0;

    // A sign of life is awaited; a dialog the page waits on may hold its process meanwhile.
    bool life_asking = false;
    bool page_waits_for_user = false;
    // Whether a StatusNotifier host (through its watcher) is on the bus to show the icon.
    bool tray_host = true;
    // Whether the page shown has loaded a frame of any origin since it was committed.
    bool page_has_frames = false;
    // Whether the work waiting for the first load has run.
    bool first_load_over = false;
    // Whether this run switched the engine's DMA-BUF renderer off (see engine_choices).
    bool renderer_switched_off = false;
};

// Start-up failure: the message on stderr, then status 1; no window or tray remains.
[[noreturn]] void fail_start(const std::string& error);

} // namespace lv::gtk3

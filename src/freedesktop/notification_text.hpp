// Notifications shown over D-Bus (org.freedesktop.Notifications), in the form the server
// reads them (core/notification_text.hpp), and the server's word that one was clicked
// (core/notification_click.hpp). Nothing here waits for the server: a slow or hung server
// must never hold up the window.
#pragma once

#include "core/events.hpp"
#include "core/result.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "lumiveta/build_settings.hpp"

#include <cstdint>
#include <functional>
#include <gio/gio.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::freedesktop {

class Notifications {
  public:
    // Called when the user clicks one of ours: the activation token the server gave for
    // it, if any, and the page to tell, if a page sent it.
    using Clicked =
        std::function<void(std::optional<std::string> token, const PageNotification* page)>;

    // Takes the session bus, on which the server's signals are heard from now on; without
    // one no notification can ever be shown.
    Result<void> connect(Clicked clicked);

    // The icon every notification names from now on (see icon_).
    void use_icon(std::string icon) { icon_ = std::move(icon); }
    // Asks the server for its capabilities, then sends the notification; returns at once.
    // `open_label` names the click where the server shows actions as buttons.
    void send(std::string_view title, std::optional<std::string_view> body,
              std::string_view open_label, std::optional<PageNotification> page = std::nullopt);

    // One notification of ours as the server took it.
    struct Shown {
        std::uint32_t id = 0;
        std::string server; // the unique bus name that answered Notify
        bool actions = false;
        std::optional<std::string> token;
        std::optional<PageNotification> page;
    };
    // Called with the server's answer to Notify.
    void remember(Shown shown);

  private:
    static void on_signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                          const gchar* member, GVariant* parameters, gpointer self);
    void handle(const gchar* sender, std::string_view member, GVariant* parameters);

    Owned<GDBusConnection> bus_;
    Clicked clicked_;
    // The icon named to the server: the installed one's name (the application id), or a
    // file:// address of the program's own copy where none is installed.
    std::string icon_{settings::application_id};
    // Oldest first; bounded, as a server need not report each one closed.
    std::vector<Shown> shown_;
};

} // namespace lv::freedesktop

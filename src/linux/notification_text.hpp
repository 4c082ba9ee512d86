// Notification texts shown over D-Bus (org.freedesktop.Notifications), in the form the
// server reads them (core/notification_text.hpp). Nothing here waits for the server: a
// slow or hung server must never hold up the window.
#pragma once

#include "core/result.hpp"
#include "linux/glib_ptr.hpp"

#include <gio/gio.h>
#include <optional>
#include <string>
#include <string_view>

namespace lv::linux_shell {

class Notifications {
  public:
    // Takes the session bus; without one no notification can ever be shown.
    Result<void> connect();
    // Asks the server for its capabilities, then sends the notification; returns at once.
    // What the server then does is not reported: nobody could act on it.
    void send(std::string_view title, std::optional<std::string_view> body);

  private:
    Owned<GDBusConnection> bus_;
};

} // namespace lv::linux_shell

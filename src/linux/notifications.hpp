// Desktop notifications over D-Bus (org.freedesktop.Notifications). Nothing here waits for
// the server: a slow or hung server must never hold up the window.
#pragma once

#include "core/result.hpp"
#include "linux/glib_ptr.hpp"

#include <gio/gio.h>
#include <optional>
#include <string>
#include <string_view>

namespace lv::linux_shell {

// The body as a server that advertises "body-markup" must receive it so that it shows
// exactly this text: '&', '<' and '>' as entities, nothing else changed.
std::string escape_body_markup(std::string_view text);

// The body to send to a server with these capabilities.
std::string body_for_server(std::string_view body, bool server_reads_markup);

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

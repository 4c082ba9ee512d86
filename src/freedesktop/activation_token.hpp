// The activation token that came with a launch or reopen request: without it,
// focus-stealing prevention may leave the window behind others.
#pragma once

#include <gio/gio.h>
#include <optional>
#include <string>

namespace lv::freedesktop {

// The token in a launch's platform data: "activation-token" (Wayland) or
// "desktop-startup-id" (X11), else XDG_ACTIVATION_TOKEN or DESKTOP_STARTUP_ID in the
// environment a second launch sent along.
std::optional<std::string> activation_token(GVariant* platform_data);

} // namespace lv::freedesktop

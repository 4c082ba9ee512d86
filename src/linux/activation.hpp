// Bringing the window forward with the token that came with the launch or reopen request:
// without it, focus-stealing prevention may leave the window behind others.
#pragma once

#include "linux/shell.hpp"

#include <optional>
#include <string>

namespace lv::linux_shell {

// The token in a launch's platform data: "activation-token" (Wayland) or
// "desktop-startup-id" (X11), else XDG_ACTIVATION_TOKEN or DESKTOP_STARTUP_ID in the
// environment a second launch sent along.
std::optional<std::string> activation_token(GVariant* platform_data);

// Unminimises, shows and focuses the main window, with the token of the request being
// handled, if any (a token is good for one activation).
void present_main_window(Shell& shell);

} // namespace lv::linux_shell

// The tray icon and its menu, shown through a StatusNotifierItem (libayatana-appindicator).
#pragma once

#include "linux/shell.hpp"

#include <optional>
#include <string>

namespace lv::linux_shell {

// Builds the icon and its menu once, after the main window; the error text when the
// image cannot be decoded or the icon cannot be made. With no tray on the desktop the
// icon simply stays unseen.
std::optional<std::string> build_tray(Shell& shell);

} // namespace lv::linux_shell

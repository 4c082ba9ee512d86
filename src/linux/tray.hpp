// The tray icon and its menu, shown through a StatusNotifierItem (libayatana-appindicator)
// with a symbolic icon that panels draw in their own colour.
#pragma once

#include "core/result.hpp"
#include "linux/shell.hpp"

namespace lv::linux_shell {

// Builds the icon and its menu once, after the main window; the error text when the
// image cannot be decoded or the icon cannot be made. With no tray on the desktop the
// icon simply stays unseen.
Result<void> build_tray(Shell& shell);

// Sets the mark of the start-at-login entry without taking it for the user's click.
void set_tray_start_at_login_mark(Shell& shell, bool checked);

} // namespace lv::linux_shell

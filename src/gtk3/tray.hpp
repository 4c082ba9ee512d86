// The tray icon and its menu, shown through a StatusNotifierItem (libayatana-appindicator)
// with a symbolic icon that panels draw in their own colour.
#pragma once

#include "core/desktop.hpp"
#include "core/result.hpp"
#include "gtk3/shell.hpp"

#include <span>
#include <string_view>

namespace lv::gtk3 {

// Builds the icon once, after the main window, with the menu the core composed, drawn as
// it is; the error text when the image cannot be decoded or the icon cannot be made.
// With no tray on the desktop the icon simply stays unseen.
Result<void> build_tray(Shell& shell, std::span<const MenuEntry> entries);

// Sets the mark of the check entry with this id without taking it for the user's click.
void set_tray_mark(Shell& shell, std::string_view id, bool checked);

} // namespace lv::gtk3

// The tray icon's menu: its entries, and what choosing each of them does.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"
#include "core/texts.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

inline constexpr std::string_view tray_id = "lumiveta";
inline constexpr std::string_view shortcut_address_prefix = "lumiveta://kisayol/";
inline constexpr std::string_view change_company_path = "/index.html?degistir=1";

enum class MenuEntryKind { entry, separator, check };

struct MenuEntry {
    MenuEntryKind kind = MenuEntryKind::separator;
    std::string_view id;   // empty for a separator; doubles as the shortcut name
    std::string_view text; // empty for a separator
    bool checked = false;  // only ever true for the check entry
    bool operator==(const MenuEntry&) const = default;
};

// The menu, top to bottom, in the language of `texts`; the `baslat` check entry carries
// the mark `start_at_login_on`.
std::vector<MenuEntry> tray_menu(const TextTable& texts, bool start_at_login_on);

// The mark of `baslat` when the tray is built: the facility's answer, "off" if it fails.
bool start_at_login_mark(StartAtLogin& start_at_login);

// "lumiveta://kisayol/" + id for the shortcut entries mesai, masraf and tara.
std::optional<std::string> shortcut_address(std::string_view id);
// The local start page in its change-company mode.
std::string change_company_address();

// Switches start at login over and returns the mark to show: the facility's answer read
// back afterwards, or the state aimed at when that question fails. Errors of switching
// are ignored: the read-back shows what really happened.
bool toggle_start_at_login(StartAtLogin& start_at_login);

// The choice of the entry with this exact id; an unknown id does nothing.
void handle_tray_menu_event(std::string_view id, Desktop& desktop, Durum& durum);

} // namespace lv

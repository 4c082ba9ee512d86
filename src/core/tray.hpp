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
// The check entry of start at login.
inline constexpr std::string_view start_at_login_entry = "baslat";

// The menu, top to bottom, in the language of `texts` (MenuEntry is in desktop.hpp); ids
// double as the shortcut names; the `baslat` check entry carries the mark
// `start_at_login_on`.
std::vector<MenuEntry> tray_menu(const TextTable& texts, bool start_at_login_on);
// The menu the tray is built with: in the language of the user's first preferred
// language, with the mark the start-at-login facility answers.
std::vector<MenuEntry> tray_menu(Desktop& desktop);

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

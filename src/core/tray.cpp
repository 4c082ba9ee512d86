/*
 * Builds the tray menu and carries out its choices by entry id. tray_menu(Desktop&) gathers the
 * language and the start-at-login mark for the table-based builder. handle_tray_menu_event maps
 * each id back to an action. Shortcut entries and the company change first bring the main window
 * forward, then deliver or load an address. The check entry switches the facility and shows the
 * state read back, and the quit entry hands over to quit.
 */
#include "core/tray.hpp"

#include "core/lifecycle.hpp"
#include "core/local_origin.hpp"
#include "core/page_event.hpp"
#include "url/url.hpp"

#include <algorithm>
#include <array>

namespace lv {
namespace {

// Only these ids turn into shortcut addresses; the menu's other ids are matched by name in
// handle_tray_menu_event.
constexpr auto shortcut_ids = std::to_array<std::string_view>({"mesai", "masraf", "tara"});

MenuEntry entry(std::string_view id, const TextTable& texts, Text text) {
    return {MenuEntryKind::entry, id, texts[text], false};
}

} // namespace

std::vector<MenuEntry> tray_menu(const TextTable& texts, bool start_at_login_on) {
    const MenuEntry separator{};
    return {
        entry("ac", texts, Text::tray_open),
        separator,
        entry("mesai", texts, Text::tray_attendance),
        entry("masraf", texts, Text::tray_expense),
        entry("tara", texts, Text::tray_scan_card),
        separator,
        entry("degistir", texts, Text::tray_change_company),
        MenuEntry{MenuEntryKind::check, start_at_login_entry, texts[Text::tray_start_at_login],
                  start_at_login_on},
        separator,
        entry("cikis", texts, Text::tray_quit),
    };
}

std::vector<MenuEntry> tray_menu(Desktop& desktop) {
    return tray_menu(choose_texts(desktop.first_preferred_language()),
                     start_at_login_mark(desktop.start_at_login()));
}

bool start_at_login_mark(StartAtLogin& start_at_login) {
    const auto on = start_at_login.is_enabled();
    // A failed question and an "off" answer both give false.
    return on && *on;
}

std::optional<std::string> shortcut_address(std::string_view id) {
    if (std::find(shortcut_ids.begin(), shortcut_ids.end(), id) == shortcut_ids.end()) {
        return std::nullopt;
    }
    return std::string(shortcut_address_prefix) + std::string(id);
}

std::string change_company_address() {
    return local_origin() + std::string(change_company_path);
}

bool toggle_start_at_login(StartAtLogin& start_at_login) {
    // A failed question counts as "off": the user asked for a change, and "on" is the
    // change that can be seen and undone.
    const bool target = !start_at_login_mark(start_at_login);
    (void)(target ? start_at_login.enable() : start_at_login.disable());
    const auto now = start_at_login.is_enabled();
    return now ? *now : target;
}

void handle_tray_menu_event(std::string_view id, Desktop& desktop, Durum& durum) {
    if (id == "ac") {
        desktop.bring_main_window_forward();
    } else if (const auto address = shortcut_address(id)) {
        desktop.bring_main_window_forward();
        deliver_to_page(desktop, durum, *address);
    } else if (id == "degistir") {
        desktop.bring_main_window_forward();
        const std::string address = change_company_address();
        // The window is navigated only when the built address parses; otherwise it is just brought
        // forward.
        if (url::parse(address)) {
            desktop.navigate_main_window(address);
        }
    } else if (id == start_at_login_entry) {
        // The mark comes from the read-back, so a switch that did not take effect shows the state
        // the facility reports.
        desktop.set_tray_mark(start_at_login_entry,
                              toggle_start_at_login(desktop.start_at_login()));
    } else if (id == "cikis") {
        quit(desktop, durum);
    }
}

} // namespace lv

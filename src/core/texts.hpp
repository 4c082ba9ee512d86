// The shell's own texts in English and Turkish, and the rule that picks one table.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace lv {

enum class Text : std::size_t {
    tray_open = 0,
    tray_attendance,
    tray_expense,
    tray_scan_card,
    tray_change_company,
    tray_start_at_login,
    tray_quit,
    background_notice,
    download_finished,
    download_failed,
    // The background notice where no tray shows the icon: it points at the launcher.
    background_notice_without_tray,
    // The find bar. "{}" stands for a number.
    find_placeholder,
    find_no_match,
    find_one_match,
    find_matches,
    find_more_matches,
    find_previous,
    find_next,
    find_close,
    // The click of a notification, where the server shows it as a button.
    notification_open,
    // The tray icon's accessible title (also its tooltip) and its description.
    tray_title,
    tray_description,
    // The permission dialog: its title, its two answers, and one question per kind with
    // "{host}" where the page's host goes.
    permission_title,
    permission_allow,
    permission_deny,
    permission_microphone,
    permission_camera,
    permission_camera_and_microphone,
    permission_screen,
    permission_location,
    permission_notifications,
    permission_clipboard_read,
    permission_device_info,
    permission_media_key_system,
    permission_pointer_lock,
    permission_website_data_access,
    permission_media_plugins, // the last text: the count below follows it
};

inline constexpr std::size_t text_count =
    static_cast<std::size_t>(Text::permission_media_plugins) + 1;

struct TextTable {
    std::array<std::string_view, text_count> texts;
    constexpr std::string_view operator[](Text t) const {
        return texts[static_cast<std::size_t>(t)];
    }
};

extern const TextTable english_texts;
extern const TextTable turkish_texts;

enum class Language { english, turkish };

// Turkish when the first preferred language starts with "tr" in any case; else English.
Language choose_language(std::optional<std::string_view> first_language);

// The table of the language chosen from the first preferred language.
const TextTable& choose_texts(std::optional<std::string_view> first_language);

} // namespace lv

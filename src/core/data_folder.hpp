// Where the web engine keeps the pages' cookies, storage and caches: below the program's
// data and cache folders, or, when either cannot be used, in memory for this run.
#pragma once

#include "core/desktop.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace lv {

// The engine's folder inside the data folder.
inline constexpr std::string_view web_data_folder_name = "web";
// The engine's cookie database (SQLite) inside that folder. Without it the engine keeps
// cookies in memory only, and every restart signs the user out of the company.
inline constexpr std::string_view cookie_file_name = "cookies.sqlite";

struct WebDataFolders {
    std::filesystem::path data;
    std::filesystem::path cache;
    // The cookie database, private to the user; nothing when it cannot be used, and the
    // cookies of this run stay in memory while the rest is on disk.
    std::optional<std::filesystem::path> cookies;
    bool operator==(const WebDataFolders&) const = default;
};

// Both folders when each can be made and written in (the cache folder is tried only once
// the data folder can be used); otherwise nothing, and the reason is reported once: the
// engine's processes would fail on a folder they cannot use, so the store is in memory.
std::optional<WebDataFolders> choose_web_data_folders(Desktop& desktop);

} // namespace lv

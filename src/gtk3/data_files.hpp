// The small files of ours in the data folder (zoom levels, permission answers, window
// state): read only when a regular file of bounded size, and saved whole or not at all.
#pragma once

#include "gtk3/shell.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lv::gtk3 {

// The file's path, when the data folder is known.
std::optional<std::filesystem::path> data_file(Shell& shell, std::string_view name);

// The file's text when it is a regular file of at most `limit` bytes. Empty when the file or
// the folder is missing, and for anything else standing there (a link, a pipe, a folder, a
// longer file), which is reported once a run and never read.
std::string read_data_file(Shell& shell, std::string_view name, std::size_t limit);

// Makes the folder when needed and replaces the file whole; something other than a regular
// file at the path is left as it is (reported once, and counted as saved: nobody could act
// on it).
Result<void> save_data_file(Shell& shell, std::string_view name, std::string_view text);

} // namespace lv::gtk3

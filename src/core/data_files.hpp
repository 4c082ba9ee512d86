// The small files of ours in the data folder (zoom levels, permission answers, window
// state): read only when a regular file of bounded size, saved whole or not at all, and
// touched only through the seam (Desktop::read_file, save_file, remove_file).
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace lv {

// The file's text when it is a regular file of at most `limit` bytes. Empty when the file or
// the data folder is missing, and for anything else standing there (a link, a pipe, a
// folder, a longer file), which is reported once a run and never read.
std::string read_data_file(Desktop& desktop, Durum& durum, std::string_view name,
                           std::size_t limit);

// Makes the folder when needed and replaces the file whole; something other than a regular
// file at the path is left as it is (reported once, and counted as saved: nobody could act
// on it).
Result<void> save_data_file(Desktop& desktop, Durum& durum, std::string_view name,
                            std::string_view text);

// Removes the file; a missing one is no error.
Result<void> remove_data_file(Desktop& desktop, std::string_view name);

} // namespace lv

// The small files of ours in the data folder (zoom levels, permission answers): read with a
// bound and saved whole or not at all.
#pragma once

#include "linux/shell.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lv::linux_shell {

// The file's path, when the data folder is known.
std::optional<std::filesystem::path> data_file(Shell& shell, std::string_view name);

// At most `limit` + 1 bytes of the file: one byte past the bound tells an oversized file
// without reading all of it. Empty when the file or the folder is missing.
std::string read_data_file(Shell& shell, std::string_view name, std::size_t limit);

// Makes the folder when needed and replaces the file whole.
Result<void> save_data_file(Shell& shell, std::string_view name, std::string_view text);

} // namespace lv::linux_shell

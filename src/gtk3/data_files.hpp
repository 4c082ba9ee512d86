// The data files through the core (core/data_files.hpp), in the form the permission
// answers' handlers still call; nothing else of the platform reads or saves them.
#pragma once

#include "core/data_files.hpp"
#include "gtk3/shell.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace lv::gtk3 {

inline std::string read_data_file(Shell& shell, std::string_view name, std::size_t limit) {
    return lv::read_data_file(shell.desktop, shell.durum, name, limit);
}

inline Result<void> save_data_file(Shell& shell, std::string_view name, std::string_view text) {
    return lv::save_data_file(shell.desktop, shell.durum, name, text);
}

} // namespace lv::gtk3

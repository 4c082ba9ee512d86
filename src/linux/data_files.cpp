/*
 * Resolves names against the desktop's data folder, reads a file with a size bound, and saves a
 * file only after its folder has been prepared.
 */
#include "linux/data_files.hpp"

#include <fstream>

namespace lv::linux_shell {

std::optional<std::filesystem::path> data_file(Shell& shell, std::string_view name) {
    const auto folder = shell.desktop.data_folder();
    if (!folder) {
        return std::nullopt;
    }
    return *folder / name;
}

std::string read_data_file(Shell& shell, std::string_view name, std::size_t limit) {
    const auto path = data_file(shell, name);
    if (!path) {
        return {};
    }
    std::ifstream in(*path, std::ios::binary);
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount trims the buffer to what was really read; a file that failed to open reads nothing,
    // so the result stays empty.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

Result<void> save_data_file(Shell& shell, std::string_view name, std::string_view text) {
    const auto path = data_file(shell, name);
    if (!path) {
        return fail("no data folder");
    }
    // The parent folder is made and checked first, and its failure is returned without attempting
    // the save.
    if (auto folder = shell.desktop.prepare_writable_folder(path->parent_path()); !folder.ok()) {
        return folder;
    }
    return shell.desktop.save_file(*path, text);
}

} // namespace lv::linux_shell

/*
 * Finds data files by name in the desktop's data folder, then reads or saves them through the
 * own-file helpers. A path refused because of what stands there, or because it is not a regular
 * file, is reported to the desktop. Each path is reported at most once a run, tracked in
 * shell.refused_files.
 */
#include "gtk3/data_files.hpp"

#include "freedesktop/own_file.hpp"

namespace lv::gtk3 {

// nullopt when the desktop has no data folder; otherwise the name is joined under it.
std::optional<std::filesystem::path> data_file(Shell& shell, std::string_view name) {
    const auto folder = shell.desktop.data_folder();
    if (!folder) {
        return std::nullopt;
    }
    return *folder / name;
}

namespace {

void report_once(Shell& shell, const std::filesystem::path& path, FileKind kind) {
    // Once a run: the file is looked at again at every request it serves.
    if (shell.refused_files.insert(path.string()).second) {
        shell.desktop.report(refused_file_report(path.string(), kind));
    }
}

} // namespace

std::string read_data_file(Shell& shell, std::string_view name, std::size_t limit) {
    const auto path = data_file(shell, name);
    if (!path) {
        // No data folder reads as empty text.
        return {};
    }
    freedesktop::OwnFile file = freedesktop::read_own_file(*path, limit);
    if (file.verdict == FileVerdict::refused) {
        report_once(shell, *path, file.kind);
    }
    return std::move(file.text);
}

Result<void> save_data_file(Shell& shell, std::string_view name, std::string_view text) {
    const auto path = data_file(shell, name);
    if (!path) {
        return fail("no data folder");
    }
    // The parent folder is prepared before the path is looked at, and its failure is returned as
    // it is.
    if (auto folder = shell.desktop.prepare_writable_folder(path->parent_path()); !folder.ok()) {
        return folder;
    }
    // Whatever else stands there is the user's: neither written through nor replaced.
    if (const FileKind kind = freedesktop::look_at(*path);
        kind != FileKind::missing && kind != FileKind::regular) {
        report_once(shell, *path, kind);
        // The call succeeds without writing: the caller goes on, and the file stays untouched.
        return {};
    }
    return shell.desktop.save_file(*path, text);
}

} // namespace lv::gtk3

/*
 * Reads, saves and removes named files in the desktop's data folder, with every file operation
 * going through Desktop. Each refused path is recorded in durum.refused_files, so it is reported
 * once per run however often it is read or saved.
 */
#include "core/data_files.hpp"

#include "core/own_files.hpp"

#include <filesystem>
#include <optional>

namespace lv {
namespace {

std::optional<std::filesystem::path> data_file(Desktop& desktop, std::string_view name) {
    // Without a data folder there is no path, and each caller handles that its own way: empty
    // text, a failure, or nothing to remove.
    const auto folder = desktop.data_folder();
    if (!folder) {
        return std::nullopt;
    }
    return *folder / name;
}

void report_once(Desktop& desktop, Durum& durum, const std::filesystem::path& path, FileKind kind) {
    // insert's second is true only for a path not yet in the set, so only the first refusal of a
    // path sends a report.
    const bool first = durum.refused_files.update(
        [&path](std::set<std::string>& refused) { return refused.insert(path.string()).second; });
    if (first) {
        desktop.report(refused_file_report(path.string(), kind));
    }
}

} // namespace

std::string read_data_file(Desktop& desktop, Durum& durum, std::string_view name,
                           std::size_t limit) {
    const auto path = data_file(desktop, name);
    if (!path) {
        return {};
    }
    OwnFile file = desktop.read_file(*path, limit);
    // Only the refused verdict is reported; every verdict other than read yields empty text.
    if (file.verdict == FileVerdict::refused) {
        report_once(desktop, durum, *path, file.kind);
    }
    if (file.verdict != FileVerdict::read) {
        return {};
    }
    return std::move(file.text);
}

Result<void> save_data_file(Desktop& desktop, Durum& durum, std::string_view name,
                            std::string_view text) {
    const auto path = data_file(desktop, name);
    if (!path) {
        return fail("no data folder");
    }
    // The parent folder is prepared before the path is examined, and its failure is returned
    // unchanged.
    if (auto folder = desktop.prepare_writable_folder(path->parent_path()); !folder.ok()) {
        return folder;
    }
    // Whatever else stands there is the user's: neither written through nor replaced.
    if (const FileKind kind = desktop.look_at(*path);
        kind != FileKind::missing && kind != FileKind::regular) {
        report_once(desktop, durum, *path, kind);
        return {};
    }
    return desktop.save_file(*path, text);
}

Result<void> remove_data_file(Desktop& desktop, std::string_view name) {
    const auto path = data_file(desktop, name);
    if (!path) {
        return {}; // no folder, no file
    }
    return desktop.remove_file(*path);
}

} // namespace lv

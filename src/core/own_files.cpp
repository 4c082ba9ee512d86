/*
 * Decides what to do with whatever stands at one of the program's own paths, and words the report
 * line for a refused one.
 */
#include "core/own_files.hpp"

namespace lv {

FileVerdict file_verdict(FileKind kind, std::size_t size, std::size_t limit) {
    switch (kind) {
    case FileKind::missing:
        return FileVerdict::absent;
    case FileKind::regular:
        // A longer file is none of ours; reading it whole would be the page's memory.
        return size <= limit ? FileVerdict::read : FileVerdict::refused;
    case FileKind::link:
    case FileKind::folder:
    case FileKind::special:
    case FileKind::unreadable:
        break;
    }
    // Links, folders, special files and unreadable paths are refused whatever their size.
    return FileVerdict::refused;
}

std::string refused_file_report(std::string_view path, FileKind kind) {
    // The default wording is left for missing, which file_verdict never refuses; a regular file is
    // refused only when it is over the limit.
    std::string_view what = "not a file of ours";
    switch (kind) {
    case FileKind::regular:
        what = "larger than any file of ours";
        break;
    case FileKind::link:
        what = "a link, not a file of ours";
        break;
    case FileKind::folder:
        what = "a folder, not a file of ours";
        break;
    case FileKind::special:
        what = "a pipe, socket or device, not a file of ours";
        break;
    case FileKind::unreadable:
        what = "cannot be read";
        break;
    case FileKind::missing:
        break;
    }
    return std::string(path) + ": " + std::string(what) + "; left alone";
}

} // namespace lv

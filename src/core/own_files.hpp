// Reading the program's own small files (permission answers, zoom levels, window state, the
// autostart entry): the folders are the user's, and anything may stand where a file of
// ours should be. Only a regular file of bounded size is ever read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lv {

// What stands at the path, seen without following a link.
enum class FileKind {
    missing,
    regular,
    link, // to anything: not our file, whatever it points at
    folder,
    special,    // a named pipe, a socket, a device: opening or reading one can block
    unreadable, // there, but this user may not open it
};

enum class FileVerdict {
    absent,  // nothing there: the defaults stand, and a save makes the file
    read,    // ours: read it
    refused, // something else: counts as nothing read, and is reported once
};

// What the program does with what stands at a path of its own; `size` counts for a
// regular file only.
FileVerdict file_verdict(FileKind kind, std::size_t size, std::size_t limit);

// What was found at a path of ours, and its text when that was read.
struct OwnFile {
    FileKind kind = FileKind::missing;
    FileVerdict verdict = FileVerdict::absent;
    std::string text; // only when read
};

// The line reported for a refused file, naming the path and why.
std::string refused_file_report(std::string_view path, FileKind kind);

} // namespace lv

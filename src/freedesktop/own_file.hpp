// Opening a file of the program's own in the user's folders without following a link and
// without blocking, so that a pipe, a socket, a folder or a link in its place can neither
// freeze the program nor hand it another file.
#pragma once

#include "core/own_files.hpp"

#include <cstddef>
#include <filesystem>
#include <string>

namespace lv::freedesktop {

struct OwnFile {
    FileKind kind = FileKind::missing;
    FileVerdict verdict = FileVerdict::absent;
    std::string text; // only when read
};

// What stands at `path`, not following a link.
FileKind look_at(const std::filesystem::path& path);

// At most `limit` bytes of a regular file at `path`; anything else is not read at all.
OwnFile read_own_file(const std::filesystem::path& path, std::size_t limit);

} // namespace lv::freedesktop

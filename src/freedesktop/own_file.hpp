// Opening a file of the program's own in the user's folders without following a link and
// without blocking, so that a pipe, a socket, a folder or a link in its place can neither
// freeze the program nor hand it another file.
#pragma once

#include "core/own_files.hpp"
#include "core/result.hpp"

#include <cstddef>
#include <filesystem>

namespace lv::freedesktop {

// What stands at `path`, not following a link.
FileKind look_at(const std::filesystem::path& path);

// At most `limit` bytes of a regular file at `path`; anything else is not read at all.
OwnFile read_own_file(const std::filesystem::path& path, std::size_t limit);

// Removes what stands at `path` (a link itself, never what it points at); nothing there is
// no error. The system's reason when it cannot (a folder among them).
Result<void> remove_own_file(const std::filesystem::path& path);

} // namespace lv::freedesktop

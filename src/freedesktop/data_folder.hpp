// Whether a folder can hold what the program keeps between runs.
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <optional>

namespace lv::freedesktop {

// Makes the folder (and its parents) when missing, then checks that it is a folder this
// user may write in; the system's reason when it is not.
Result<void> prepare_writable_folder(const std::filesystem::path& folder);

// Makes the file (mode 0600) when missing; an existing one must be a regular file of this
// user's, and loses any access of others. Links are not followed and a pipe does not block.
Result<void> prepare_private_file(const std::filesystem::path& file);

// The program's folder in the user's cache folder (XDG_CACHE_HOME), when the system names one.
std::optional<std::filesystem::path> cache_folder();

} // namespace lv::freedesktop

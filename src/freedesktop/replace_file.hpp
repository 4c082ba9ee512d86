// Writing the program's own files so that a crash or a power cut at any moment leaves
// either the old content or the new, never an empty or half-written file.
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <string_view>

namespace lv::freedesktop {

// Replaces the file at `path` with `contents` (creating it when missing); the folder must
// exist. On failure the file is as it was, and the error names the reason.
Result<void> replace_file(const std::filesystem::path& path, std::string_view contents);

} // namespace lv::freedesktop

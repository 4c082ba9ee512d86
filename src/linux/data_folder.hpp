// Whether a folder can hold what the program keeps between runs.
#pragma once

#include "core/result.hpp"

#include <filesystem>

namespace lv::linux_shell {

// Makes the folder (and its parents) when missing, then checks that it is a folder this
// user may write in; the system's reason when it is not.
Result<void> prepare_writable_folder(const std::filesystem::path& folder);

} // namespace lv::linux_shell

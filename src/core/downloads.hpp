// Downloads from pages in the main window: where each is saved, and the notification when
// it ends.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace lv {

// A download asks for its destination. `proposed_name` is the engine's suggestion;
// `engine_folder` is where the engine itself would save when the system names no
// Downloads folder. Returns the path to save to, held for this download until it ends;
// its name is also remembered as the last download name. Nothing when the name and all its
// numbered forms are taken: the download must then fail without a destination, because
// the engine removes its destination when it fails, and that would be the existing file.
std::optional<std::filesystem::path> download_requested(Desktop& desktop, Durum& durum,
                                                        std::string_view proposed_name,
                                                        const std::filesystem::path& engine_folder);

// A download ended, well or not, with the destination the engine reports (if any). Its
// name is released, and one notification says how it went, with the file's name as body.
void download_ended(Desktop& desktop, Durum& durum,
                    const std::optional<std::filesystem::path>& destination, bool succeeded);

} // namespace lv

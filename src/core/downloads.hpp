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
// Downloads folder. A free name in that folder is held for this download until it ends and
// remembered as the last download name; the engine is given that name inside a private
// folder made for this download, from which the finished file is moved into place. Nothing
// when the name and all its numbered forms are taken, or no private folder can be made:
// the download must then fail without a destination, because the engine removes its
// destination when it fails, and that would be the existing file (engine_facts.hpp).
std::optional<std::filesystem::path> download_requested(Desktop& desktop, Durum& durum,
                                                        std::string_view proposed_name,
                                                        const std::filesystem::path& engine_folder);

// A download ended, well or not, with the destination the engine reports (if any). A
// finished file is moved to its held name (or the next free form, if something took that
// meanwhile) without replacing anything; the private folder goes, the name is released,
// and one notification says how it went, with the file's name as body.
void download_ended(Desktop& desktop, Durum& durum,
                    const std::optional<std::filesystem::path>& destination, bool succeeded);

} // namespace lv

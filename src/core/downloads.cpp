#include "core/downloads.hpp"

#include "core/texts.hpp"
#include "text/utf8.hpp"

namespace lv {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> file_name_text(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty()) {
        return std::nullopt;
    }
    return text::to_valid_utf8(name);
}

} // namespace

std::optional<fs::path> download_requested(Desktop& desktop, Durum& durum,
                                           std::string_view proposed_name,
                                           const fs::path& engine_folder) {
    // Without a Downloads folder the engine's own place is used, but never the proposed
    // name as it stands: there it could create a hidden start-up file in the home folder.
    const fs::path folder = desktop.downloads_folder().value_or(engine_folder);
    std::error_code ignored;
    // A folder that cannot be made shows as a failed download, with its notification.
    fs::create_directories(folder, ignored);
    auto destination = durum.download_names.reserve(folder, clean_download_name(proposed_name));
    durum.last_download_name.set(file_name_text(destination.path));
    if (!destination.free) {
        return std::nullopt;
    }
    return std::move(destination.path);
}

void download_ended(Desktop& desktop, Durum& durum, const std::optional<fs::path>& destination,
                    bool succeeded) {
    if (destination) {
        durum.download_names.release(*destination);
    }
    std::optional<std::string> name = destination ? file_name_text(*destination) : std::nullopt;
    if (!name) {
        name = durum.last_download_name.get();
    }
    const auto& texts = choose_texts(desktop.first_preferred_language());
    desktop.notify(texts[succeeded ? Text::download_finished : Text::download_failed],
                   name.value_or(""));
}

} // namespace lv

#include "core/downloads.hpp"

#include "core/texts.hpp"
#include "text/utf8.hpp"

namespace lv {
namespace {

namespace fs = std::filesystem;

// Tries at a free name when other programs keep taking the one chosen.
constexpr int placing_attempts = 5;

std::optional<std::string> file_name_text(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty()) {
        return std::nullopt;
    }
    return text::to_valid_utf8(name);
}

std::optional<PrivateDownload> take_private_download(Durum& durum, const fs::path& folder) {
    auto running = durum.private_downloads.get();
    const auto found = running.find(folder);
    if (found == running.end()) {
        return std::nullopt;
    }
    PrivateDownload download = found->second;
    running.erase(found);
    durum.private_downloads.set(std::move(running));
    return download;
}

// Moves the finished file from its private folder to the name held for it, or to the next
// free form when something took that name meanwhile; never over anything.
std::optional<fs::path> move_into_place(Desktop& desktop, Durum& durum, const fs::path& file,
                                        const PrivateDownload& download) {
    fs::path target = download.final_path;
    bool held_here = false; // a name this function reserved, given back before it returns
    for (int attempt = 0; attempt < placing_attempts; ++attempt) {
        const MoveOutcome outcome = desktop.move_without_replacing(file, target);
        if (held_here) {
            durum.download_names.release(target);
        }
        if (outcome != MoveOutcome::taken) {
            return outcome == MoveOutcome::moved ? std::optional(target) : std::nullopt;
        }
        auto next = durum.download_names.reserve(target.parent_path(), download.clean_name);
        if (!next.free) {
            return std::nullopt;
        }
        target = std::move(next.path);
        held_here = true;
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> download_requested(Desktop& desktop, Durum& durum,
                                           std::string_view proposed_name,
                                           const fs::path& engine_folder) {
    // Without a Downloads folder the engine's own place is used, but never the proposed
    // name as it stands: there it could create a hidden start-up file in the home folder.
    const fs::path folder = desktop.downloads_folder().value_or(engine_folder);
    // A folder that cannot be made shows as a failed download, with its notification.
    static_cast<void>(desktop.prepare_writable_folder(folder));
    const std::string name = clean_download_name(proposed_name);
    auto destination = durum.download_names.reserve(folder, name);
    durum.last_download_name.set(file_name_text(destination.path));
    if (!destination.free) {
        return std::nullopt;
    }
    // Warning: the engine writes "<name>" + engine::partial_download_suffix beside its
    // destination and follows any link it finds there. In a folder made for this download
    // alone, nothing can be prepared at either name; the file reaches the Downloads folder
    // only when finished.
    auto private_folder = desktop.make_private_folder(folder);
    if (!private_folder) {
        durum.download_names.release(destination.path);
        return std::nullopt;
    }
    auto running = durum.private_downloads.get();
    running[*private_folder] = PrivateDownload{destination.path, name};
    durum.private_downloads.set(std::move(running));
    return *private_folder / destination.path.filename();
}

void download_ended(Desktop& desktop, Durum& durum, const std::optional<fs::path>& destination,
                    bool succeeded) {
    std::optional<std::string> name;
    if (destination) {
        if (auto download = take_private_download(durum, destination->parent_path())) {
            std::optional<fs::path> placed;
            if (succeeded) {
                placed = move_into_place(desktop, durum, *destination, *download);
                succeeded = placed.has_value();
            }
            // The folder is ours alone: what the engine left there (a partial file) goes.
            desktop.remove_private_folder(destination->parent_path());
            durum.download_names.release(download->final_path);
            name = file_name_text(placed.value_or(download->final_path));
        }
    }
    if (!name) {
        name = durum.last_download_name.get();
    }
    const auto& texts = choose_texts(desktop.first_preferred_language());
    desktop.notify(texts[succeeded ? Text::download_finished : Text::download_failed],
                   name.value_or(""));
}

} // namespace lv

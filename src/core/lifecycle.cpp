#include "core/lifecycle.hpp"

#include "core/texts.hpp"
#include "lumiveta/build_settings.hpp"

#include <filesystem>
#include <fstream>

namespace lv {
namespace {

void show_background_notice_once(Desktop& desktop) {
    const auto folder = desktop.data_folder();
    if (!folder) {
        return;
    }
    const auto marker = *folder / background_marker_name;
    std::error_code error;
    // Anything at the path counts, a folder included; a symbolic link is followed.
    if (std::filesystem::exists(marker, error) || error) {
        return;
    }
    std::filesystem::create_directories(*folder, error);
    {
        std::ofstream out(marker, std::ios::binary | std::ios::trunc);
        out << '1';
    } // an unwritten marker only means the notice comes again next time
    const auto& texts = choose_texts(desktop.first_preferred_language());
    desktop.notify(settings::product_name, texts[Text::background_notice]);
}

} // namespace

CloseOutcome handle_close_request(Desktop& desktop, Durum& durum) {
    if (durum.quitting.load()) {
        return CloseOutcome::close;
    }
    desktop.hide_main_window();
    show_background_notice_once(desktop);
    return CloseOutcome::keep_open;
}

bool handle_exit_request(Durum& durum, std::optional<int> exit_code) {
    if (!exit_code && !durum.quitting.load()) {
        return false;
    }
    durum.quitting.exchange(true);
    return true;
}

void begin_quit(Durum& durum) {
    durum.quitting.exchange(true);
}

} // namespace lv

// Stand-in until the seam reads files: replaced by the seam's version.
#include "core/data_files.hpp"

#include <fstream>
#include <sstream>

namespace lv {

std::string read_data_file(Desktop& desktop, Durum&, std::string_view name, std::size_t limit) {
    const auto folder = desktop.data_folder();
    if (!folder) {
        return {};
    }
    std::error_code error;
    const auto path = *folder / name;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) ||
        std::filesystem::file_size(path, error) > limit) {
        return {};
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Result<void> save_data_file(Desktop& desktop, Durum&, std::string_view name,
                            std::string_view text) {
    const auto folder = desktop.data_folder();
    if (!folder) {
        return fail("no data folder");
    }
    if (auto made = desktop.prepare_writable_folder(*folder); !made.ok()) {
        return made;
    }
    return desktop.save_file(*folder / name, text);
}

Result<void> remove_data_file(Desktop& desktop, std::string_view name) {
    const auto folder = desktop.data_folder();
    if (!folder) {
        return {};
    }
    std::error_code error;
    std::filesystem::remove(*folder / name, error);
    if (error) {
        return fail(error.message());
    }
    return {};
}

} // namespace lv

/*
 * Finds a built-in start page file by exact path, returning the first match in the embedded list,
 * or nullptr when none matches.
 */
#include "core/embedded.hpp"

namespace lv {

const EmbeddedFile* find_start_page_file(std::string_view path) {
    for (const auto& file : start_page_files()) {
        if (file.path == path) {
            return &file;
        }
    }
    return nullptr;
}

} // namespace lv

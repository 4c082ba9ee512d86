/*
 * Makes and checks the folders the program writes in, and derives the GTK desktop's cache folder
 * from the XDG cache base plus the application id.
 */
#include "linux/data_folder.hpp"

#include "linux/desktop.hpp"
#include "lumiveta/build_settings.hpp"

#include <cerrno>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

namespace lv::linux_shell {

Result<void> prepare_writable_folder(const std::filesystem::path& folder) {
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        return fail(folder.string() + ": " + g_strerror(errno));
    }
    if (!g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
        return fail(folder.string() + ": " + g_strerror(ENOTDIR));
    }
    // Both write and search rights are needed, because files are created inside the folder and not
    // only listed.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return fail(folder.string() + ": " + g_strerror(errno));
    }
    return {};
}

std::optional<std::filesystem::path> GtkDesktop::cache_folder() {
    const char* base = g_get_user_cache_dir();
    // An empty base would make a relative path, so it counts as unknown.
    if (base == nullptr || *base == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(base) / std::string(settings::application_id);
}

Result<void> GtkDesktop::prepare_writable_folder(const std::filesystem::path& folder) {
    return linux_shell::prepare_writable_folder(folder);
}

} // namespace lv::linux_shell

#include "linux/data_folder.hpp"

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
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return fail(folder.string() + ": " + g_strerror(errno));
    }
    return {};
}

} // namespace lv::linux_shell

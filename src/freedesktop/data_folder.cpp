#include "freedesktop/data_folder.hpp"

#include "freedesktop/own_file.hpp"
#include "lumiveta/build_settings.hpp"

#include <cerrno>
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::freedesktop {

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

namespace {

Result<void> make_private(int fd, const std::filesystem::path& file) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return fail(file.string() + ": " + g_strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return fail(refused_file_report(file.string(), FileKind::special));
    }
    if (status.st_uid != ::geteuid()) {
        return fail(file.string() + ": owned by another user; left alone");
    }
    // Warning: the file holds the user's sign-in to the company; nobody else may read it.
    if ((status.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        return fail(file.string() + ": " + g_strerror(errno));
    }
    return {};
}

} // namespace

Result<void> prepare_private_file(const std::filesystem::path& file) {
    // A look first, as at every file of ours: a link, a pipe or a folder is left alone.
    if (const FileKind kind = look_at(file);
        kind != FileKind::missing && kind != FileKind::regular) {
        return fail(refused_file_report(file.string(), kind));
    }
    // What is put there after the look is neither followed (O_NOFOLLOW) nor waited on
    // (O_NONBLOCK).
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail(file.string() + ": " + g_strerror(errno));
    }
    auto made = make_private(fd, file);
    ::close(fd);
    return made;
}

std::optional<std::filesystem::path> cache_folder() {
    const char* base = g_get_user_cache_dir();
    if (base == nullptr || *base == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(base) / std::string(settings::application_id);
}

} // namespace lv::freedesktop

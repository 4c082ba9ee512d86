#include "freedesktop/own_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::freedesktop {
namespace {

FileKind kind_of(const struct stat& facts) {
    if (S_ISREG(facts.st_mode)) {
        return FileKind::regular;
    }
    if (S_ISLNK(facts.st_mode)) {
        return FileKind::link;
    }
    return S_ISDIR(facts.st_mode) ? FileKind::folder : FileKind::special;
}

FileKind kind_of_error(int error) {
    if (error == ENOENT || error == ENOTDIR) {
        return FileKind::missing;
    }
    // O_NOFOLLOW meets a link that appeared after the look; a socket cannot be opened.
    if (error == ELOOP) {
        return FileKind::link;
    }
    return error == ENXIO ? FileKind::special : FileKind::unreadable;
}

// Reads to the end, or one byte past the bound, which tells a file that grew meanwhile.
bool read_into(int fd, std::size_t limit, std::string& text) {
    text.assign(limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += std::size_t(n);
    }
    text.resize(got);
    return got <= limit;
}

} // namespace

FileKind look_at(const std::filesystem::path& path) {
    struct stat facts {};
    return ::lstat(path.c_str(), &facts) == 0 ? kind_of(facts) : kind_of_error(errno);
}

OwnFile read_own_file(const std::filesystem::path& path, std::size_t limit) {
    OwnFile file;
    struct stat facts {};
    // A look first, without opening: opening a device can already do something.
    if (::lstat(path.c_str(), &facts) != 0) {
        file.kind = kind_of_error(errno);
    } else {
        file.kind = kind_of(facts);
    }
    file.verdict = file_verdict(file.kind, std::size_t(facts.st_size), limit);
    if (file.verdict != FileVerdict::read) {
        return file;
    }
    // Warning: the path may be replaced between the look and the open; O_NOFOLLOW and
    // O_NONBLOCK keep a link or a pipe put there meanwhile from being followed or waited on,
    // and the second look is at what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.kind = kind_of_error(errno);
        file.verdict = file_verdict(file.kind, 0, limit);
        return file;
    }
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        file.kind = FileKind::special;
        file.verdict = FileVerdict::refused;
    } else if (!read_into(fd, limit, file.text)) {
        file.verdict = FileVerdict::refused;
        file.text.clear();
    }
    ::close(fd);
    return file;
}

Result<void> remove_own_file(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
        return fail(std::strerror(errno));
    }
    return {};
}

} // namespace lv::freedesktop

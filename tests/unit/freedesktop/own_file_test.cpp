/*
 * Checks read_own_file, look_at and remove_own_file against each kind of thing that can stand at a
 * path: nothing, a regular file, a link, a pipe, a socket and a folder. Each table row first
 * clears the path and then builds its case, so no row sees what the one before left. read_own_file
 * gets an 8-byte bound and must report the kind it found and a verdict, with text only when it
 * read. look_at must agree on the kind.
 */
#include "freedesktop/own_file.hpp"

#include "temp_folder.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lv::freedesktop {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes on disk equal to text, which the size-bound rows rely on.
void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A socket bound at `path`, as a program of the user's could leave one; closed at once, the
// name stays.
void make_socket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array, so the path and its terminating zero must fit in it.
    ASSERT_LT(path.string().size(), sizeof(address.sun_path));
    // Copies at most one byte less than the array, so the zeroed address still ends in a
    // terminator.
    path.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

TEST(ReadOwnFile, ReadsOnlyARegularFileOfOursWithinTheBound) {
    const lv::testing::TempFolder temp;
    const fs::path outside = temp.path() / "outside.json";
    write(outside, "{\"yes\":true}");
    const fs::path path = temp.path() / "f";
    // Rows for a bound of 8: exactly 8 bytes are read, while 9 are refused and give no text.
    const struct {
        std::string_view name;
        std::function<void()> make;
        FileKind kind;
        FileVerdict verdict;
        std::string text;
    } cases[] = {
        {"missing", [] {}, FileKind::missing, FileVerdict::absent, ""},
        {"regular", [&] { write(path, "{}"); }, FileKind::regular, FileVerdict::read, "{}"},
        {"empty", [&] { write(path, ""); }, FileKind::regular, FileVerdict::read, ""},
        {"at the bound", [&] { write(path, std::string(8, 'x')); }, FileKind::regular,
         FileVerdict::read, std::string(8, 'x')},
        {"past the bound", [&] { write(path, std::string(9, 'x')); }, FileKind::regular,
         FileVerdict::refused, ""},
        {"link outside", [&] { fs::create_symlink(outside, path); }, FileKind::link,
         FileVerdict::refused, ""},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, FileKind::link,
         FileVerdict::refused, ""},
        {"dangling link", [&] { fs::create_symlink(temp.path() / "nowhere", path); },
         FileKind::link, FileVerdict::refused, ""},
        // Without a writer, a blocking open of a pipe waits for ever.
        {"pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, FileKind::special,
         FileVerdict::refused, ""},
        {"socket", [&] { make_socket(path); }, FileKind::special, FileVerdict::refused, ""},
        {"folder", [&] { fs::create_directory(path); }, FileKind::folder, FileVerdict::refused, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // Clears what the previous row left. The error is ignored because on the first row nothing
        // is there.
        fs::remove_all(path, ignored);
        c.make();
        const OwnFile file = read_own_file(path, 8);
        EXPECT_EQ(file.kind, c.kind);
        EXPECT_EQ(file.verdict, c.verdict);
        EXPECT_EQ(file.text, c.text);
        EXPECT_EQ(look_at(path), c.kind);
    }
}

// What forgetting a file of ours does to what stands at its path: a link goes, never what it
// points at; a folder stays, with the system's reason.
TEST(RemoveOwnFile, RemovesTheFileOrTheLinkItselfAndNothingElse) {
    const lv::testing::TempFolder temp;
    const fs::path outside = temp.path() / "outside.json";
    write(outside, "{}");
    const fs::path path = temp.path() / "f";
    // removed says whether the path is gone afterwards. Only the folder row expects it to stay.
    const struct {
        std::string_view name;
        std::function<void()> make;
        bool removed;
    } cases[] = {
        {"missing", [] {}, true},
        {"regular", [&] { write(path, "{}"); }, true},
        {"link outside", [&] { fs::create_symlink(outside, path); }, true},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, true},
        {"folder", [&] { fs::create_directory(path); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(path, ignored);
        c.make();
        const auto removed = remove_own_file(path);
        EXPECT_EQ(removed.ok(), c.removed);
        EXPECT_EQ(look_at(path), c.removed ? FileKind::missing : FileKind::folder);
        if (!c.removed) {
            EXPECT_FALSE(removed.error().empty());
        }
        // The file the link pointed at must survive every row.
        EXPECT_EQ(look_at(outside), FileKind::regular);
    }
    // A file where the folder should be leaves nothing of ours below it.
    fs::remove_all(path);
    write(path, "{}");
    // A path below a regular file cannot hold anything, so the removal is expected to succeed with
    // nothing to do.
    EXPECT_TRUE(remove_own_file(path / "below a file").ok());
}

} // namespace
} // namespace lv::freedesktop

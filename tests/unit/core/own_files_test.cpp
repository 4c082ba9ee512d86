/*
 * Tests two pure functions. file_verdict decides from a file's kind and size whether to read it,
 * treat it as absent, or refuse it. refused_file_report words the line for a refused file as the
 * path, a reason by kind, and "; left alone".
 */
#include "core/own_files.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

TEST(FileVerdict, OnlyARegularFileWithinTheBoundIsRead) {
    // Size counts only for a regular file: up to and including limit is read, and one byte more is
    // refused; every kind other than missing and regular is refused whatever its size.
    constexpr std::size_t limit = 100;
    const struct {
        FileKind kind;
        std::size_t size;
        FileVerdict expected;
    } cases[] = {
        {FileKind::missing, 0, FileVerdict::absent},
        {FileKind::regular, 0, FileVerdict::read},
        {FileKind::regular, limit, FileVerdict::read},
        {FileKind::regular, limit + 1, FileVerdict::refused},
        {FileKind::link, 0, FileVerdict::refused},
        {FileKind::link, 10, FileVerdict::refused}, // a link's own size is its target's length
        {FileKind::folder, 0, FileVerdict::refused},
        {FileKind::special, 0, FileVerdict::refused},
        {FileKind::unreadable, 10, FileVerdict::refused},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_verdict(c.kind, c.size, limit), c.expected)
            << int(c.kind) << " of " << c.size << " bytes";
    }
}

TEST(RefusedFileReport, NamesThePathAndWhatStandsThere) {
    const struct {
        FileKind kind;
        std::string_view expected;
    } cases[] = {
        {FileKind::regular, "/d/.zoom.json: larger than any file of ours; left alone"},
        {FileKind::link, "/d/.zoom.json: a link, not a file of ours; left alone"},
        {FileKind::folder, "/d/.zoom.json: a folder, not a file of ours; left alone"},
        {FileKind::special,
         "/d/.zoom.json: a pipe, socket or device, not a file of ours; left alone"},
        {FileKind::unreadable, "/d/.zoom.json: cannot be read; left alone"},
    };
    // A regular file reaches this report only by being too large, so its reason speaks of size.
    for (const auto& c : cases) {
        EXPECT_EQ(refused_file_report("/d/.zoom.json", c.kind), c.expected);
    }
}

} // namespace
} // namespace lv

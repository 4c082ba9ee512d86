/*
 * Checks replace_file, which puts a whole new content at a path. The file must end with exactly
 * the given bytes and with no temporary file left beside it. A failure must give a reason and
 * leave the path as it was. A writing child process killed at random moments must leave a reader
 * one complete content.
 */
#include "freedesktop/replace_file.hpp"

#include "temp_folder.hpp"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lv::freedesktop {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted names of the folder's entries. Equality with a one-name list proves that no other file
// was left.
std::vector<fs::path> listing(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ReplaceFileTest : public ::testing::Test {
  protected:
    const lv::testing::TempFolder temp_;
    const fs::path root_ = temp_.path();
};

struct ReplaceCase {
    const char* name;
    std::function<void(const fs::path& file)> arrange; // what is at the path before
    std::string contents;
};

TEST_F(ReplaceFileTest, LeavesExactlyTheNewContentAndNothingElse) {
    // A 300 KiB content, far larger than the other rows.
    const std::string big(300 * 1024, 'x');
    const ReplaceCase cases[] = {
        {"new file", [](const fs::path&) {}, "{\"width\":1000}"},
        {"longer old file", [](const fs::path& f) { std::ofstream(f) << std::string(5000, 'o'); },
         "short"},
        {"empty contents", [](const fs::path& f) { std::ofstream(f) << "old"; }, ""},
        {"large contents", [](const fs::path& f) { std::ofstream(f) << "old"; }, big},
        {"bytes that are no text", [](const fs::path&) {}, std::string("a\0b\xff", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = root_ / "state.json";
        fs::remove(file);
        c.arrange(file);
        const auto written = replace_file(file, c.contents);
        ASSERT_TRUE(written.ok()) << written.error();
        EXPECT_EQ(read_all(file), c.contents);
        // No temporary file is left beside it.
        EXPECT_EQ(listing(root_), std::vector<fs::path>{"state.json"});
    }
}

TEST_F(ReplaceFileTest, AFailureNamesTheReasonAndLeavesWhatWasThere) {
    // No folder to write in.
    const auto missing = replace_file(root_ / "missing" / "state.json", "new");
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().empty());
    // The failed write must not create the missing folder.
    EXPECT_FALSE(fs::exists(root_ / "missing"));

    // A folder where the file belongs: it stays a folder, with what it held.
    fs::create_directories(root_ / "state.json" / "inside");
    const auto folder = replace_file(root_ / "state.json", "new");
    ASSERT_FALSE(folder.ok());
    EXPECT_FALSE(folder.error().empty());
    EXPECT_TRUE(fs::is_directory(root_ / "state.json" / "inside"));
    // Only state.json remains in root, so no temporary file is left after the failure.
    EXPECT_EQ(listing(root_), std::vector<fs::path>{"state.json"});
}

// A process that saves two contents in turn, as fast as it can, is killed at random moments:
// the file always holds one of them whole. The contents are large so that a kill often lands
// in the middle of writing one.
TEST_F(ReplaceFileTest, AKillAtAnyMomentLeavesOneWholeContent) {
    const fs::path file = root_ / "state.json";
    const std::string first(256 * 1024, 'a');
    // Two contents that differ in length and in bytes, so a mix or a cut of either matches
    // neither.
    const std::string second = std::string(128 * 1024, 'b') + std::string(200 * 1024, 'c');
    ASSERT_TRUE(replace_file(file, first).ok());

    // The seed is random on each run but traced, so a failing run can be repeated with the same
    // delays.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, 30000);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        // The child writes the two contents in turn until it is killed; it never returns into the
        // test body.
        if (child == 0) {
            for (int i = 0;; ++i) {
                static_cast<void>(replace_file(file, i % 2 == 0 ? second : first));
            }
        }
        // A delay of 0 to 30 ms, so the kill falls at different points of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must have died from the signal rather than exited, so the check below sees a
        // write that was cut off.
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string now = read_all(file);
        ASSERT_TRUE(now == first || now == second)
            << "round " << round << ": " << now.size() << " bytes, neither content whole";
    }
}

} // namespace
} // namespace lv::freedesktop

/*
 * Table-driven tests of prepare_writable_folder. Each case arranges a fresh temporary root, asks
 * for a folder below it, and expects success only when that folder can exist and be written. On
 * success the folder must then be a directory. On failure the error text must contain the root's
 * path. Each case's name becomes the test's name.
 */
#include "linux/data_folder.hpp"

#include "temp_folder.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lv::linux_shell {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
    const char* name;
    std::function<void(const fs::path& root)> arrange; // what is there before
    const char* folder;                                // below root
    // The result prepared.ok() must give for this case.
    bool usable;
};

class DataFolderTest : public ::testing::TestWithParam<FolderCase> {
  protected:
    // Each test gets its own root, which is removed with all it holds when the fixture goes, even
    // if the test made a folder read-only. root_ is declared after temp_, so it is initialised
    // after it.
    const lv::testing::TempFolder temp_;
    const fs::path root_ = temp_.path();
};

TEST_P(DataFolderTest, UsableOnlyWhenTheUserCanWriteThere) {
    GetParam().arrange(root_);
    const fs::path folder = root_ / GetParam().folder;
    const auto prepared = prepare_writable_folder(folder);
    // prepared.error() is read only when preparation failed.
    EXPECT_EQ(prepared.ok(), GetParam().usable) << (prepared ? "" : prepared.error());
    if (prepared) {
        EXPECT_TRUE(fs::is_directory(folder));
    } else {
        // The reason names the folder, so that the user knows where to look.
        EXPECT_NE(prepared.error().find(root_.string()), std::string::npos) << prepared.error();
    }
}

// Arranges nothing, for the case where no part of the path exists yet.
void nothing(const fs::path&) {}
// Puts a regular file at root/name, so that name cannot serve as a folder or hold one.
void file_at(const fs::path& root, const char* name) {
    std::ofstream(root / name) << "not a folder";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataFolderTest,
    ::testing::Values(
        FolderCase{"missing", nothing, "app/web", true},
        FolderCase{"present", [](const fs::path& r) { fs::create_directories(r / "app/web"); },
                   "app/web", true},
        FolderCase{"file_in_place", [](const fs::path& r) { file_at(r, "app"); }, "app/web", false},
        FolderCase{"file_at_the_folder",
                   [](const fs::path& r) {
                       fs::create_directories(r / "app");
                       file_at(r, "app/web");
                   },
                   "app/web", false},
        FolderCase{"read_only",
                   [](const fs::path& r) {
                       // Leaves the owner able to read and enter the folder but not write to it.
                       // The root user is not held back by these bits, so with an effective user
                       // id of 0 the case expects success.
                       fs::create_directories(r / "app/web");
                       fs::permissions(r / "app/web",
                                       fs::perms::owner_read | fs::perms::owner_exec);
                   },
                   "app/web", ::geteuid() == 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lv::linux_shell

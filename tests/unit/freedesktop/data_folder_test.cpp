/*
 * Checks prepare_writable_folder and prepare_private_file on a real temporary folder. Each
 * parameter row first arranges what stands at the path. The test then checks whether the call
 * succeeds, what it leaves there, and that a failure message names the path. The private-file rows
 * also keep a separate outside file whose text and permissions must stay as they were, showing
 * that nothing is written or changed through a link.
 */
#include "freedesktop/data_folder.hpp"

#include "temp_folder.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::freedesktop {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
    const char* name;
    std::function<void(const fs::path& root)> arrange; // what is there before
    const char* folder;                                // below root
    bool usable;
};

// Each test gets its own temporary folder. root_ can be read from temp_ because members are built
// in the order they are declared.
class DataFolderTest : public ::testing::TestWithParam<FolderCase> {
  protected:
    const lv::testing::TempFolder temp_;
    const fs::path root_ = temp_.path();
};

TEST_P(DataFolderTest, UsableOnlyWhenTheUserCanWriteThere) {
    GetParam().arrange(root_);
    const fs::path folder = root_ / GetParam().folder;
    const auto prepared = prepare_writable_folder(folder);
    EXPECT_EQ(prepared.ok(), GetParam().usable) << (prepared ? "" : prepared.error());
    // A success must leave a real directory at the path, not just return ok.
    if (prepared) {
        EXPECT_TRUE(fs::is_directory(folder));
    } else {
        // The reason names the folder, so that the user knows where to look.
        EXPECT_NE(prepared.error().find(root_.string()), std::string::npos) << prepared.error();
    }
}

// An arrange step that leaves nothing at the path.
void nothing(const fs::path&) {}
// Puts a regular file at name, so that a folder cannot be made there or below it.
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
                       fs::create_directories(r / "app/web");
                       // Owner read and execute only, without write, so the user cannot add files
                       // there.
                       fs::permissions(r / "app/web",
                                       fs::perms::owner_read | fs::perms::owner_exec);
                   },
                   "app/web", ::geteuid() == 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrivateFileCase {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& outside)> arrange;
    bool usable;
};

class PrivateFileTest : public ::testing::TestWithParam<PrivateFileCase> {
  protected:
    const lv::testing::TempFolder temp_;
    const fs::path file_ = temp_.path() / "cookies.sqlite";
    const fs::path outside_ = temp_.path() / "elsewhere";
};

TEST_P(PrivateFileTest, ARegularFileOfTheUsersOwnReadableByNobodyElse) {
    std::ofstream(outside_) << "someone else's";
    // The outside file is made readable by group and others. Any permission change made through a
    // link would then show in the final check.
    fs::permissions(outside_, fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read);
    GetParam().arrange(file_, outside_);
    // The file's type before the call, taken without following links. A refused path must still
    // have it afterwards.
    const auto kept = fs::symlink_status(file_).type();

    const auto prepared = prepare_private_file(file_);

    ASSERT_EQ(prepared.ok(), GetParam().usable) << (prepared ? "" : prepared.error());
    if (prepared) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
        // A usable file ends with owner read and write only, even when it was readable by everyone
        // before.
        EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    } else {
        EXPECT_NE(prepared.error().find(file_.string()), std::string::npos) << prepared.error();
        EXPECT_EQ(fs::symlink_status(file_).type(), kept); // left as it was
    }
    // Nothing is ever done through what stands there.
    std::ifstream in(outside_);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's");
    EXPECT_EQ(fs::status(outside_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrivateFileTest,
    ::testing::Values(
        PrivateFileCase{"missing", [](const fs::path&, const fs::path&) {}, true},
        PrivateFileCase{"readable_by_others",
                        [](const fs::path& f, const fs::path&) {
                            std::ofstream(f) << "SQLite format 3";
                            // Every permission bit is set. The call must tighten this existing
                            // file rather than refuse it.
                            fs::permissions(f, fs::perms::all);
                        },
                        true},
        PrivateFileCase{"link_to_another_file",
                        [](const fs::path& f, const fs::path& o) { fs::create_symlink(o, f); },
                        false},
        PrivateFileCase{"dangling_link",
                        [](const fs::path& f, const fs::path& o) {
                            // A link whose target does not exist is refused as well.
                            fs::create_symlink(o.string() + "-none", f);
                        },
                        false},
        PrivateFileCase{
            "pipe",
            [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
            false},
        PrivateFileCase{
            "folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lv::freedesktop

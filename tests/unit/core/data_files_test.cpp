/*
 * Tests read_data_file, save_data_file and remove_data_file against a FakeDesktop. The read and
 * save tests both walk one table of file states. A read returns text only for a regular file
 * within the byte limit. Links, pipes, folders, unreadable files and over-long files read as empty
 * and are reported once per path for a given Durum, the same Durum being passed to every call in a
 * run. A save replaces a missing or regular file, leaves anything else alone and prepares the data
 * folder on every call; failures carry the system's reason.
 */
#include "core/data_files.hpp"

#include "fake_desktop.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lv {
namespace {

namespace fs = std::filesystem;
using testing::FakeDesktop;
using testing::FakeFile;

const fs::path folder = "/home/u/.local/share/com.kelmar.lumiveta";
const fs::path file = folder / ".zoom.json";
// The byte limit passed to reads: the 8-byte file below is read, and the 9-byte one is refused.
constexpr std::size_t limit = 8;

// One state the data file can be in, paired with what a read returns and the reason text expected
// in a report.
struct Standing {
    std::string_view name;
    std::optional<FakeFile> there; // nothing: the file is missing
    std::string_view read;         // what read_data_file gives
    std::string_view refusal;      // empty: nothing is reported
};

const Standing standing[] = {
    {"missing", std::nullopt, "", ""},
    {"empty", FakeFile{FileKind::regular, ""}, "", ""},
    {"regular", FakeFile{FileKind::regular, "{\"a\":1}"}, "{\"a\":1}", ""},
    {"at the bound", FakeFile{FileKind::regular, "12345678"}, "12345678", ""},
    {"too long", FakeFile{FileKind::regular, "123456789"}, "", "larger than any file of ours"},
    {"link", FakeFile{FileKind::link, ""}, "", "a link, not a file of ours"},
    {"pipe", FakeFile{FileKind::special, ""}, "", "a pipe, socket or device, not a file of ours"},
    {"folder", FakeFile{FileKind::folder, ""}, "", "a folder, not a file of ours"},
    {"unreadable", FakeFile{FileKind::unreadable, ""}, "", "cannot be read"},
};

// An empty refusal means no report. Otherwise there is exactly one line: the full path, the
// reason, then "; left alone".
std::vector<std::string> report_of(std::string_view refusal) {
    if (refusal.empty()) {
        return {};
    }
    return {file.string() + ": " + std::string(refusal) + "; left alone"};
}

TEST(DataFiles, ReadsOnlyARegularFileWithinItsBoundAndReportsAnythingElseOnce) {
    for (const auto& c : standing) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        Durum durum;
        desktop.folder = folder;
        if (c.there) {
            desktop.files[file] = *c.there;
        }
        // The same Durum is passed twice: the second read must give the same text but add no
        // second report.
        EXPECT_EQ(read_data_file(desktop, durum, file.filename().string(), limit), c.read);
        EXPECT_EQ(read_data_file(desktop, durum, file.filename().string(), limit), c.read);
        EXPECT_EQ(desktop.reports, report_of(c.refusal));
        EXPECT_EQ(desktop.files.contains(file), c.there.has_value()); // reading makes nothing
    }
}

TEST(DataFiles, SavingReplacesAFileOfOursAndLeavesAnythingElseReportedOnce) {
    for (const auto& c : standing) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        Durum durum;
        desktop.folder = folder;
        if (c.there) {
            desktop.files[file] = *c.there;
        }
        // A missing file counts as ours too, and the save creates it.
        const bool ours = !c.there || c.there->kind == FileKind::regular;
        // A longer file is still a regular one of ours: a save replaces it.
        const std::string refusal = ours ? "" : std::string(c.refusal);
        // Both saves report success even when the file is left alone, so ok() alone does not say
        // whether the text was written.
        for (int save = 0; save < 2; ++save) {
            EXPECT_TRUE(save_data_file(desktop, durum, file.filename().string(), "{}").ok());
        }
        // The folder is prepared once per save call, not once per run.
        EXPECT_EQ(desktop.folders_prepared, (std::vector<fs::path>{folder, folder}));
        EXPECT_EQ(desktop.files[file], (ours ? FakeFile{FileKind::regular, "{}"} : *c.there));
        EXPECT_EQ(desktop.reports, report_of(refusal));
    }
}

TEST(DataFiles, OneReportPerPathAndRunWhetherReadOrSaved) {
    FakeDesktop desktop;
    Durum durum;
    desktop.folder = folder;
    desktop.files[file] = FakeFile{FileKind::link, ""};
    desktop.files[folder / "b"] = FakeFile{FileKind::folder, ""};
    read_data_file(desktop, durum, ".zoom.json", limit);
    EXPECT_TRUE(save_data_file(desktop, durum, ".zoom.json", "{}").ok());
    read_data_file(desktop, durum, "b", limit);
    // A read and then a save of the same link share one report, and the folder at "b" gets its
    // own. A fresh Durum reports the link again, which makes three.
    EXPECT_EQ(desktop.reports,
              (std::vector<std::string>{file.string() + ": a link, not a file of ours; left alone",
                                        (folder / "b").string() +
                                            ": a folder, not a file of ours; left alone"}));
    Durum next_run;
    read_data_file(desktop, next_run, ".zoom.json", limit);
    EXPECT_EQ(desktop.reports.size(), 3u);
}

TEST(DataFiles, WithoutAUsableFolderNothingIsReadOrSaved) {
    FakeDesktop desktop;
    Durum durum;
    // With no data folder named, a read gives empty text, a save fails with "no data folder", and
    // removal succeeds, since there is nothing to take.
    EXPECT_EQ(read_data_file(desktop, durum, ".zoom.json", limit), "");
    const auto unnamed = save_data_file(desktop, durum, ".zoom.json", "{}");
    ASSERT_FALSE(unnamed.ok());
    EXPECT_EQ(unnamed.error(), "no data folder");
    EXPECT_TRUE(remove_data_file(desktop, ".zoom.json").ok());

    desktop.folder = folder;
    // The folder's refusal text becomes the save error unchanged; nothing is created and nothing
    // is reported.
    desktop.unusable_folders[folder] = folder.string() + ": Permission denied";
    const auto refused = save_data_file(desktop, durum, ".zoom.json", "{}");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), folder.string() + ": Permission denied");
    EXPECT_TRUE(desktop.files.empty());
    EXPECT_TRUE(desktop.reports.empty());
}

TEST(DataFiles, AFailedSaveGivesTheSystemsReason) {
    FakeDesktop desktop;
    Durum durum;
    desktop.folder = folder;
    desktop.files[file] = FakeFile{FileKind::regular, "old"};
    // The save error is the system's message alone, without the path prefix that reports carry,
    // and the old text stays in place.
    desktop.unsavable_files[file] = "No space left on device";
    const auto saved = save_data_file(desktop, durum, ".zoom.json", "new");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "No space left on device");
    EXPECT_EQ(desktop.files[file].text, "old");
}

TEST(DataFiles, RemovingTakesTheFileOrTheLinkAndAMissingOneIsNoError) {
    // A regular file or a link is removed, leaving the path missing. Removing again once the path
    // is missing still succeeds.
    for (const FileKind kind : {FileKind::regular, FileKind::link}) {
        FakeDesktop desktop;
        desktop.folder = folder;
        desktop.files[file] = FakeFile{kind, ""};
        EXPECT_TRUE(remove_data_file(desktop, ".zoom.json").ok());
        EXPECT_EQ(desktop.look_at(file), FileKind::missing);
        EXPECT_TRUE(remove_data_file(desktop, ".zoom.json").ok());
    }
    FakeDesktop desktop;
    desktop.folder = folder;
    desktop.files[file] = FakeFile{FileKind::folder, ""};
    // A folder at the path makes removal fail and stays where it is.
    EXPECT_FALSE(remove_data_file(desktop, ".zoom.json").ok());
    EXPECT_EQ(desktop.look_at(file), FileKind::folder);
}

} // namespace
} // namespace lv

// Which program start at login names, and when an autostart entry counts as "on".
#include "core/start_at_login.hpp"

#include <gtest/gtest.h>
#include <set>

namespace lv {
namespace {

// Programs that exist in these cases.
const std::set<std::string> installed_programs = {
    "/usr/bin/lumiveta", "/home/u/Apps/Lumiveta.AppImage", "/opt/lumiveta/lumiveta"};

// Answers only from installed_programs, so each case decides which paths count as present.
bool exists(const std::string& path) {
    return installed_programs.contains(path);
}

struct ProgramCase {
    const char* name;
    // In the cases the places read in order as the path of this executable (possibly ending in "
    // (deleted)", or empty when unreadable), the APPIMAGE value, the AppImage mount directory and
    // the package's path.
    ProgramPlaces places;
    std::optional<std::string> expected;
};

class AutostartProgramTest : public ::testing::TestWithParam<ProgramCase> {};

// The traced cases show the order of choice. A " (deleted)" path is used without the suffix when
// that file exists, otherwise the package path if it exists, and nullopt when neither does. An
// AppImage file is named only while the executable lies under the given mount and the file exists.
TEST_P(AutostartProgramTest, NamesTheProgramTheLoginSessionCanStart) {
    EXPECT_EQ(autostart_program(GetParam().places, exists), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AutostartProgramTest,
    ::testing::Values(
        ProgramCase{"this_executable",
                    {"/opt/lumiveta/lumiveta", {}, {}, "/usr/bin/lumiveta"},
                    "/opt/lumiveta/lumiveta"},
        // A package upgrade replaced the file while the program ran: the new one is there.
        ProgramCase{"replaced_by_an_upgrade",
                    {"/usr/bin/lumiveta (deleted)", {}, {}, "/usr/bin/lumiveta"},
                    "/usr/bin/lumiveta"},
        // Removed for good at that path: the package's path, if it is there.
        ProgramCase{"removed_at_its_path",
                    {"/tmp/old/lumiveta (deleted)", {}, {}, "/usr/bin/lumiveta"},
                    "/usr/bin/lumiveta"},
        ProgramCase{"nothing_left_to_start",
                    {"/tmp/old/lumiveta (deleted)", {}, {}, "/usr/local/bin/lumiveta"},
                    std::nullopt},
        ProgramCase{"running_from_an_appimage",
                    {"/tmp/.mount_LumiAbc/usr/bin/lumiveta", "/home/u/Apps/Lumiveta.AppImage",
                     "/tmp/.mount_LumiAbc", "/usr/bin/lumiveta"},
                    "/home/u/Apps/Lumiveta.AppImage"},
        // $APPIMAGE inherited from another AppImage that started this program.
        ProgramCase{"inherited_appimage_variable",
                    {"/usr/bin/lumiveta", "/home/u/Apps/Lumiveta.AppImage", "/tmp/.mount_Other",
                     "/usr/bin/lumiveta"},
                    "/usr/bin/lumiveta"},
        ProgramCase{
            "appimage_variable_without_a_mount",
            {"/usr/bin/lumiveta", "/home/u/Apps/Lumiveta.AppImage", {}, "/usr/bin/lumiveta"},
            "/usr/bin/lumiveta"},
        ProgramCase{"appimage_file_gone",
                    {"/tmp/.mount_LumiAbc/usr/bin/lumiveta", "/home/u/Gone.AppImage",
                     "/tmp/.mount_LumiAbc", "/usr/bin/lumiveta"},
                    "/usr/bin/lumiveta"},
        ProgramCase{"unreadable_link", {"", {}, {}, "/usr/bin/lumiveta"}, "/usr/bin/lumiveta"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EntryCase {
    const char* name;
    // The entry reads as {hidden, disabled, exec path}.
    AutostartEntryFields entry;
    bool on;
};

class AutostartEntryTest : public ::testing::TestWithParam<EntryCase> {};

// On only when neither hidden nor disabled is set, the exec path equals this program's path and
// that path still exists.
TEST_P(AutostartEntryTest, OnOnlyWhenTheDesktopWillStartThisProgram) {
    EXPECT_EQ(autostart_entry_starts(GetParam().entry, "/usr/bin/lumiveta", exists), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AutostartEntryTest,
    ::testing::Values(EntryCase{"ours", {false, false, "/usr/bin/lumiveta"}, true},
                      EntryCase{"hidden", {true, false, "/usr/bin/lumiveta"}, false},
                      EntryCase{"disabled", {false, true, "/usr/bin/lumiveta"}, false},
                      EntryCase{"no_exec", {false, false, std::nullopt}, false},
                      EntryCase{"another_program", {false, false, "/opt/lumiveta/lumiveta"}, false},
                      EntryCase{"program_gone", {false, false, "/usr/bin/gone"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With exists always false, even an exact path match gives off.
TEST(AutostartEntry, AProgramThatIsNoLongerThereIsNotStarted) {
    // The same path as this program's, but nothing is installed there any more.
    EXPECT_FALSE(autostart_entry_starts({false, false, "/usr/bin/lumiveta"}, "/usr/bin/lumiveta",
                                        [](const std::string&) { return false; }));
}

} // namespace
} // namespace lv

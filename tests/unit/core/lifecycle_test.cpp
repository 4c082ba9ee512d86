/*
 * Exercises the shell's lifecycle against a FakeDesktop that records hides, notifications, written
 * files, prepared folders, tray builds, loop ends, forwards and navigations. A close request hides
 * the window and uses a marker file in the data folder so the background notice appears at most
 * once. Once quit has set Durum's quitting flag, a close request lets the window close instead.
 * Exit requests, quitting, view closes, argument reading and first and later launches are each
 * checked by calling the core function and then comparing what the fake recorded. A Durum is
 * shared by the calls within a test, so call order matters: quitting before a close request
 * changes that request's outcome.
 */
#include "core/lifecycle.hpp"

#include "core/permissions.hpp"
#include "core/texts.hpp"
#include "core/tray.hpp"
#include "fake_desktop.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace lv {
namespace {

namespace fs = std::filesystem;
using testing::FakeDesktop;

// Each close test gets a fake desktop with a known data folder, where the marker lives, and a
// fresh Durum.
class CloseRequest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The marker needs a known folder; UnknownDataFolderHidesWithoutNotice resets it to cover
        // the case with no folder.
        desktop_.folder = fs::path("/home/u/.local/share/com.kelmar.lumiveta");
    }
    // This is the path the close handler is expected to look at and write; a regular file here
    // means the notice was already shown.
    fs::path marker() const { return *desktop_.folder / "arkaplan-ipucu"; }

    FakeDesktop desktop_;
    Durum durum_;
};

// The first close prepares the folder, writes "1" into the marker and notifies with the English
// text, which is the fake's default language by this expectation. The second close finds the
// marker, so it only hides again and the notification count stays at one.
TEST_F(CloseRequest, FirstCloseHidesWritesTheMarkerAndNotifiesOnce) {
    EXPECT_EQ(handle_close_request(desktop_, durum_), CloseOutcome::keep_open);
    EXPECT_EQ(desktop_.hides, 1);
    EXPECT_EQ(desktop_.files[marker()], (testing::FakeFile{FileKind::regular, "1"}));
    EXPECT_EQ(desktop_.folders_prepared, std::vector<fs::path>{*desktop_.folder});
    ASSERT_EQ(desktop_.notifications.size(), 1u);
    EXPECT_EQ(desktop_.notifications[0].title, "Lumiveta");
    EXPECT_EQ(desktop_.notifications[0].body, std::string(english_texts[Text::background_notice]));

    EXPECT_EQ(handle_close_request(desktop_, durum_), CloseOutcome::keep_open);
    EXPECT_EQ(desktop_.hides, 2);
    EXPECT_EQ(desktop_.notifications.size(), 1u);
}

// The close button keeps what the user arranged before the window goes.
TEST_F(CloseRequest, TheCloseButtonSavesTheGeometryThenHides) {
    // Each field gets a different value, so a swapped field would fail the round trip through
    // load_window_geometry.
    WindowGeometry now;
    now.width = 1000;
    now.height = 700;
    now.x = 10;
    now.y = 20;
    // The geometry given to window_close_requested must come back unchanged from
    // load_window_geometry once the window is hidden.
    EXPECT_EQ(window_close_requested(desktop_, durum_, now, true), CloseOutcome::keep_open);
    EXPECT_EQ(desktop_.hides, 1);
    EXPECT_EQ(load_window_geometry(desktop_, durum_), now);
}

// The marker's content is never read as a flag. Empty, "1" and any other text each suppress the
// notice, are left as they were and produce no report.
TEST_F(CloseRequest, AMarkerOfAnyContentMeansTheNoticeWasShown) {
    for (const std::string text : {"", "1", "something else"}) {
        desktop_.files[marker()] = testing::FakeFile{FileKind::regular, text};
        handle_close_request(desktop_, durum_);
        EXPECT_TRUE(desktop_.notifications.empty()) << text;
        EXPECT_EQ(desktop_.files[marker()].text, text) << text;
        EXPECT_TRUE(desktop_.reports.empty()) << text;
    }
}

// The language is read from the desktop when the close happens, so setting it just before the call
// is enough to get the Turkish text.
TEST_F(CloseRequest, NoticeIsInTheLanguageOfThatMoment) {
    desktop_.language = "tr_TR.UTF-8";
    handle_close_request(desktop_, durum_);
    ASSERT_EQ(desktop_.notifications.size(), 1u);
    EXPECT_EQ(desktop_.notifications[0].body, std::string(turkish_texts[Text::background_notice]));
}

// Files and notifications are cleared each round so the first language's marker doesn't suppress
// the second notice. With tray_host false, the body is the no-tray text from whichever texts
// choose_texts picks for that language.
TEST_F(CloseRequest, WithoutATrayTheNoticePointsAtTheLauncher) {
    for (const char* language : {"en_US.UTF-8", "tr_TR.UTF-8"}) {
        desktop_.files.clear();
        desktop_.notifications.clear();
        desktop_.language = language;
        desktop_.tray_host = false;
        handle_close_request(desktop_, durum_);
        ASSERT_EQ(desktop_.notifications.size(), 1u);
        EXPECT_EQ(desktop_.notifications[0].body,
                  std::string(choose_texts(language)[Text::background_notice_without_tray]));
    }
}

// Any entry at the marker path that is not a regular file counts as the notice already shown. The
// window still hides, nothing is notified, the entry is kept as it was and exactly one report
// names the path and its kind.
TEST_F(CloseRequest, AnythingButAFileAtTheMarkerPathMeansNeverAndIsLeftAlone) {
    const struct {
        FileKind kind;
        std::string_view what;
    } cases[] = {
        {FileKind::folder, "a folder"},
        {FileKind::special, "a pipe, socket or device"},
        // Followed, a dangling link would have the marker written wherever it points.
        {FileKind::link, "a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop_.reports.clear();
        desktop_.files[marker()] = testing::FakeFile{c.kind, ""};
        // The fixture's hide count grows across rounds, so it is taken before each call.
        const int hides = desktop_.hides;
        handle_close_request(desktop_, durum_);
        EXPECT_EQ(desktop_.hides, hides + 1);
        EXPECT_TRUE(desktop_.notifications.empty());
        EXPECT_EQ(desktop_.files[marker()], (testing::FakeFile{c.kind, ""}));
        // The report is the path, ": ", the kind, then the fixed suffix, for example
        // ".../arkaplan-ipucu: a folder, not a file of ours; left alone".
        EXPECT_EQ(desktop_.reports,
                  std::vector<std::string>{marker().string() + ": " + std::string(c.what) +
                                           ", not a file of ours; left alone"});
    }
}

// A folder that cannot be searched cannot tell whether the notice was shown.
TEST_F(CloseRequest, AnUnreadableMarkerPathIsLeftAloneWithoutNotice) {
    // An unreadable entry gives no notice, no report and no folder preparation, so the handler
    // goes no further than the failed look.
    desktop_.files[marker()] = testing::FakeFile{FileKind::unreadable, ""};
    handle_close_request(desktop_, durum_);
    EXPECT_EQ(desktop_.hides, 1);
    EXPECT_TRUE(desktop_.notifications.empty());
    EXPECT_TRUE(desktop_.reports.empty());
    EXPECT_TRUE(desktop_.folders_prepared.empty());
}

// Both ways of failing to write are covered: the folder cannot be prepared, or the file cannot be
// saved. In either case the marker never appears, so each of the two closes shows the notice
// again.
TEST_F(CloseRequest, UnwritableMarkerMeansTheNoticeEveryTime) {
    for (const bool folder_usable : {false, true}) {
        SCOPED_TRACE(folder_usable);
        // Clearing the failure maps first makes sure only this round's failure is in effect.
        desktop_.notifications.clear();
        desktop_.unusable_folders.clear();
        desktop_.unsavable_files.clear();
        if (folder_usable) {
            desktop_.unsavable_files[marker()] = "No space left on device";
        } else {
            desktop_.unusable_folders[*desktop_.folder] = "Permission denied";
        }
        handle_close_request(desktop_, durum_);
        handle_close_request(desktop_, durum_);
        EXPECT_EQ(desktop_.notifications.size(), 2u);
        EXPECT_EQ(desktop_.look_at(marker()), FileKind::missing);
    }
}

// With no data folder there is nowhere to look for or keep the marker, so the close only hides.
TEST_F(CloseRequest, UnknownDataFolderHidesWithoutNotice) {
    desktop_.folder.reset();
    EXPECT_EQ(handle_close_request(desktop_, durum_), CloseOutcome::keep_open);
    EXPECT_EQ(desktop_.hides, 1);
    EXPECT_TRUE(desktop_.notifications.empty());
}

// After quit sets the flag, the close request returns close without hiding, notifying or touching
// any file.
TEST_F(CloseRequest, WhileQuittingTheWindowClosesAsUsual) {
    quit(desktop_, durum_);
    EXPECT_EQ(handle_close_request(desktop_, durum_), CloseOutcome::close);
    EXPECT_EQ(desktop_.hides, 0);
    EXPECT_TRUE(desktop_.notifications.empty());
    EXPECT_TRUE(desktop_.files.empty());
}

// An exit request without a code is refused while not quitting and doesn't set the flag itself. A
// request with a code sets the flag, after which requests without a code are granted too.
TEST(ExitRequest, WithoutCodeRefusedUntilQuitting) {
    Durum durum;
    EXPECT_FALSE(handle_exit_request(durum, std::nullopt));
    EXPECT_FALSE(durum.quitting.load());
    EXPECT_TRUE(handle_exit_request(durum, 0));
    EXPECT_TRUE(handle_exit_request(durum, std::nullopt));
}

// A fresh Durum for each code keeps an earlier round's flag from granting the next request.
TEST(ExitRequest, AnyCodeIsGrantedAndSetsTheFlag) {
    for (int code : {0, 1, 137}) {
        Durum durum;
        EXPECT_TRUE(handle_exit_request(durum, code));
        EXPECT_TRUE(durum.quitting.load());
        EXPECT_TRUE(handle_exit_request(durum, std::nullopt)); // never cleared
    }
}

TEST(Quit, SetsTheFlagBeforeTheLoopEndsAndAgainEndsIt) {
    // The flag must be set when the loop ends: closing the window on the way out must not
    // hide it and show the notice.
    class CheckingDesktop : public testing::FakeDesktop {
      public:
        // It keeps a reference to the test's Durum so end_event_loop can check the flag at the
        // moment quit ends the loop.
        explicit CheckingDesktop(const Durum& durum) : durum_(durum) {}
        // After checking, it calls the fake's version so loop_ends is still counted.
        void end_event_loop() override {
            EXPECT_TRUE(durum_.quitting.load());
            FakeDesktop::end_event_loop();
        }

      private:
        const Durum& durum_;
    };
    Durum durum;
    CheckingDesktop desktop(durum);
    // The second quit ends the loop again even though the flag is already set, giving two loop
    // ends.
    quit(desktop, durum);
    quit(desktop, durum);
    EXPECT_EQ(desktop.loop_ends, 2);
    EXPECT_EQ(desktop.hides, 0);
    EXPECT_TRUE(desktop.notifications.empty());
}

// Only a view driven by automation maps to quit; any other view close maps to ignore.
TEST(ViewClose, OnlyAViewDrivenByAutomationEndsTheProgram) {
    struct Case {
        bool driven_by_automation;
        ViewCloseStep step;
    };
    // A page's window.close() reaches the view as well: it must not end the program.
    const Case cases[] = {
        {false, ViewCloseStep::ignore},
        {true, ViewCloseStep::quit},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view_close_step(c.driven_by_automation), c.step) << c.driven_by_automation;
    }
}

// Each option is matched as a whole argument in any position. A change of case, an "=value", a
// missing "--" or a leading space each leave it unset, and forget stays false in rows that don't
// name it.
TEST(LaunchArguments, OptionsCountAnywhereAndOnlyExactly) {
    struct Case {
        std::vector<std::string> arguments;
        bool hidden;
        bool quit;
        bool forget = false;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"--gizli"}, true, false},
        {{"lumiveta://giris?h=a", "--gizli"}, true, false},
        {{"--gizli=1"}, false, false},
        {{"--GIZLI"}, false, false},
        {{"gizli"}, false, false},
        {{" --gizli"}, false, false},
        {{"--cikis"}, false, true},
        {{"--gizli", "--cikis"}, true, true},
        {{"--CIKIS"}, false, false},
        {{"--cikis=1"}, false, false},
        {{"cikis"}, false, false},
        {{"--izinleri-unut"}, false, false, true},
        {{"--gizli", "--izinleri-unut"}, true, false, true},
        {{"--izinleri-unut=1"}, false, false, false},
        {{"--IZINLERI-UNUT"}, false, false, false},
    };
    // Each failure prints the whole argument list, so the row that failed can be found.
    for (const auto& c : cases) {
        const LaunchArguments read = read_launch_arguments(c.arguments);
        EXPECT_EQ(read.hidden, c.hidden) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(read.quit, c.quit) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(read.forget_permissions, c.forget) << ::testing::PrintToString(c.arguments);
    }
}

// The path the platform takes: the window at the first launch, the tray only when the
// platform reports the window's first load over.
TEST(Launch, FirstLaunchMakesTheWindowAndTheEndOfItsFirstLoadTheTray) {
    // The test runs once shown and once hidden. windows_created holds one entry equal to !hidden,
    // and no tray exists until first_load_over reports success.
    for (const bool hidden : {false, true}) {
        testing::FakeDesktop desktop;
        Durum durum;
        first_launch(desktop, durum, LaunchArguments{hidden, {}});
        EXPECT_EQ(desktop.windows_created, std::vector<bool>{!hidden});
        EXPECT_EQ(desktop.trays_built, 0);
        EXPECT_TRUE(first_load_over(desktop, durum).ok());
        EXPECT_EQ(desktop.trays_built, 1);
        // The tray menu must equal the English menu that tray_menu builds with false.
        EXPECT_EQ(desktop.tray_menu, tray_menu(english_texts, false));
        EXPECT_EQ(desktop.forwards, 0);
    }
}

// When the fake's tray fails to build, first_load_over returns that error text unchanged after a
// single attempt.
TEST(Launch, ATrayThatCannotBeBuiltFailsTheStartWithItsReason) {
    testing::FakeDesktop desktop;
    desktop.tray_error = "the tray image cannot be decoded";
    Durum durum;
    first_launch(desktop, durum, {});
    const auto over = first_load_over(desktop, durum);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), "the tray image cannot be decoded");
    EXPECT_EQ(desktop.trays_built, 1);
}

// A quit launch that arrives before the first load ends sets the flag, so first_load_over succeeds
// without building a tray. Building one would have hit tray_error.
TEST(Launch, OnTheWayOutTheEndOfTheFirstLoadMakesNoTray) {
    testing::FakeDesktop desktop;
    desktop.tray_error = "never asked";
    Durum durum;
    first_launch(desktop, durum, {});
    // The third value sets quit, as the quit-launch tests below show.
    later_launch(desktop, durum, LaunchArguments{false, {}, true});
    EXPECT_TRUE(first_load_over(desktop, durum).ok());
    EXPECT_EQ(desktop.trays_built, 0);
}

// Later launches, including a hidden one, and reopen each only bring the window forward: three
// forwards, with no window, tray or loop end and no quitting.
TEST(Launch, LaterLaunchesAndReopenOnlyBringTheWindowForward) {
    testing::FakeDesktop desktop;
    Durum durum;
    later_launch(desktop, durum, {});
    later_launch(desktop, durum,
                 LaunchArguments{true, {}}); // hidden asks nothing of a running shell
    reopen(desktop);
    EXPECT_EQ(desktop.forwards, 3);
    EXPECT_TRUE(desktop.windows_created.empty());
    EXPECT_EQ(desktop.trays_built, 0);
    EXPECT_EQ(desktop.loop_ends, 0);
    EXPECT_FALSE(durum.quitting.load());
}

// The launcher's quit action, the way out on a desktop that shows no tray.
TEST(Launch, QuitLaunchEndsTheRunningProgramAndBringsNothingForward) {
    // A quit launch while running sets the flag and ends the loop once, without bringing the
    // window forward.
    testing::FakeDesktop desktop;
    Durum durum;
    later_launch(desktop, durum, LaunchArguments{false, {}, true});
    EXPECT_TRUE(durum.quitting.load());
    EXPECT_EQ(desktop.loop_ends, 1);
    EXPECT_EQ(desktop.forwards, 0);
}

// A first launch that asks to quit ends the loop before any window or tray is made.
TEST(Launch, QuitLaunchWithNothingRunningEndsWithoutAWindowOrATray) {
    testing::FakeDesktop desktop;
    Durum durum;
    first_launch(desktop, durum, LaunchArguments{false, {}, true});
    EXPECT_EQ(desktop.loop_ends, 1);
    EXPECT_TRUE(desktop.windows_created.empty());
    EXPECT_EQ(desktop.trays_built, 0);
}

// The test runs for both launch kinds. The answers file is recreated as "{}" before each launch;
// it survives when forget is false and is gone when forget is true. Neither launch quits.
TEST(Launch, ForgettingPermissionsRemovesTheAnswersAtFirstAndLaterLaunches) {
    for (const bool later : {false, true}) {
        testing::FakeDesktop desktop;
        desktop.folder = "/home/u/.local/share/com.kelmar.lumiveta";
        const auto answers = *desktop.folder / permission_file_name;
        Durum durum;
        LaunchArguments arguments;
        for (const bool forget : {false, true}) {
            desktop.files[answers] = testing::FakeFile{FileKind::regular, "{}"};
            arguments.forget_permissions = forget;
            if (later) {
                later_launch(desktop, durum, arguments);
            } else {
                first_launch(desktop, durum, arguments);
            }
            EXPECT_EQ(desktop.look_at(answers) == FileKind::regular, !forget) << later << forget;
        }
        EXPECT_FALSE(durum.quitting.load());
    }
}

// Each option by its own name or its English one; options nobody knows are collected for
// the user to see, and never taken for a link.
TEST(LaunchArguments, OptionsByEitherNameAndTheUnknownOnes) {
    struct Case {
        std::vector<std::string> arguments;
        bool hidden, quit, forget, change;
        std::vector<std::string> unknown;
    };
    using Words = std::vector<std::string>;
    // Both spellings set the same flag. "--", "-", plain words, --help, -h, --version and link
    // arguments are not collected, while "--Hidden", "--hidden=1" and "-x" are collected in order.
    const Case cases[] = {
        {{"--gizli"}, true, false, false, false, {}},
        {{"--hidden"}, true, false, false, false, {}},
        {{"--quit"}, false, true, false, false, {}},
        {{"--cikis"}, false, true, false, false, {}},
        {{"--forget-permissions"}, false, false, true, false, {}},
        {{"--izinleri-unut"}, false, false, true, false, {}},
        {{"--change-company"}, false, false, false, true, {}},
        {{"--sirket-degistir"}, false, false, false, true, {}},
        {{"--Hidden", "--hidden=1", "-x", "--", "-", "merhaba"},
         false,
         false,
         false,
         false,
         Words{"--Hidden", "--hidden=1", "-x"}},
        {{"--help", "-h", "--version", "lumiveta://kisayol/mesai"}, false, false, false, false, {}},
        {{"--gizli", "--bilinmeyen", "lumiveta://kisayol/tara"},
         true,
         false,
         false,
         false,
         Words{"--bilinmeyen"}},
    };
    // Comparing as a tuple checks all five fields in one expectation and prints them all on
    // failure.
    for (const auto& c : cases) {
        const auto read = read_launch_arguments(c.arguments);
        const auto seen = std::tuple{read.hidden, read.quit, read.forget_permissions,
                                     read.change_company, read.unknown_options};
        EXPECT_EQ(seen, std::tuple(c.hidden, c.quit, c.forget, c.change, c.unknown))
            << ::testing::PrintToString(c.arguments);
    }
}

// The message starts with the program's name and a colon, ends with a newline, and only its middle
// words follow the Language.
TEST(LaunchArguments, AnUnknownOptionIsNamedInTheUsersLanguage) {
    EXPECT_EQ(unknown_option_message("--x", Language::english),
              "lumiveta: unknown option ignored: --x\n");
    EXPECT_EQ(unknown_option_message("--x", Language::turkish),
              "lumiveta: bilinmeyen seçenek yok sayıldı: --x\n");
}

// The launcher's Change company: at a later launch the tray's entry, at a first launch a
// shown window on the start page's change mode, even beside --gizli.
TEST(LaunchArguments, ChangeCompanyShowsTheChangeMode) {
    // The change mode is the start page with the query degistir=1.
    const std::string change = "lvapp://localhost/index.html?degistir=1";
    {
        FakeDesktop desktop;
        Durum durum;
        const std::vector<std::string> arguments{"--gizli", "--change-company"};
        // --change-company wins over --gizli at a first launch: one window is created shown (true)
        // and then navigated to the change mode.
        first_launch(desktop, durum, read_launch_arguments(arguments));
        EXPECT_EQ(desktop.windows_created, std::vector<bool>{true});
        EXPECT_EQ(desktop.navigations, std::vector<std::string>{change});
    }
    {
        FakeDesktop desktop;
        Durum durum;
        const std::vector<std::string> arguments{"--sirket-degistir"};
        // At a later launch it brings the window forward once and navigates it to the change mode.
        later_launch(desktop, durum, read_launch_arguments(arguments));
        EXPECT_EQ(desktop.forwards, 1);
        EXPECT_EQ(desktop.navigations, std::vector<std::string>{change});
    }
}

} // namespace
} // namespace lv

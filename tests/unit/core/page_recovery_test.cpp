/*
 * Tests how the shell brings the page back after trouble. page_trouble reacts to an ended or hung
 * page process, or to a failed load, by navigating; retry_page and network_available try again
 * later, and check_page_load records the page that finished loading. user_input, life_answered and
 * life_bound_ended ask the page for a sign of life. The Durum holds what these calls leave for
 * each other, such as the last page loaded and a question still awaiting its answer; FakeDesktop
 * records navigations, scheduled retries, reports and ended processes.
 */
#include "core/page_recovery.hpp"

#include "core/navigation.hpp"
#include "core/permissions.hpp"
#include "fake_desktop.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;
using testing::FakeDesktop;

// The company page the tests load, the start page, and the start page in its change-company mode.
constexpr const char* pano = "https://www.kelmar.example/pano";
constexpr const char* start = "lvapp://localhost/index.html";
constexpr const char* change = "lvapp://localhost/index.html?degistir=1";
// A fixed point five hours after the clock's epoch, so every time in these tests is reproducible.
const Clock::time_point t0 = Clock::time_point(std::chrono::hours(5));

TEST(RetryPause, DoublesFromOneMinuteUpToHalfAnHour) {
    // Retry -1 and 0 both give one minute; after that the pause doubles, capped at 30 where 2^5
    // would give 32.
    const std::pair<int, minutes> cases[] = {{-1, minutes(1)}, {0, minutes(1)},  {1, minutes(2)},
                                             {2, minutes(4)},  {3, minutes(8)},  {4, minutes(16)},
                                             {5, minutes(30)}, {40, minutes(30)}};
    for (const auto& [retry, pause] : cases) {
        EXPECT_EQ(retry_pause(retry), pause) << retry;
    }
    // The bound for a shown window is shorter than for a hidden one.
    EXPECT_LT(hang_bound(true), hang_bound(false));
}

class Recovery : public ::testing::Test {
  protected:
    // A started and finished load of pano makes it the page that trouble brings back.
    void SetUp() override {
        check_page_load(desktop_, durum_, pano, LoadStage::started, t0);
        check_page_load(desktop_, durum_, pano, LoadStage::finished, t0);
    }
    void trouble(PageTrouble kind, Clock::duration after, std::string_view failed = "") {
        page_trouble(desktop_, durum_, kind, failed, t0 + after);
    }
    FakeDesktop desktop_;
    Durum durum_;
};

TEST(LifeCheck, AskedOnInputOnlyWhileShownOnceInASpellAndNeverTwiceAtOnce) {
    using namespace std::chrono_literals;
    const auto now = std::chrono::steady_clock::time_point{} + 1h;
    struct Case {
        const char* name;
        bool shown;
        bool asking;
        std::optional<std::chrono::steady_clock::time_point> last_answer;
        bool ask;
    };
    // Asking again comes exactly life_check_spell after the last answer, and not one second
    // sooner; a hidden window or a question still open never asks.
    const Case cases[] = {
        {"the first input", true, false, std::nullopt, true},
        {"after a quiet spell", true, false, now - life_check_spell, true},
        {"soon after an answer", true, false, now - life_check_spell + 1s, false},
        {"an answer still awaited", true, true, now - 1h, false},
        {"hidden: the engine's own check covers it", false, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(should_check_life(c.shown, c.asking, c.last_answer, now), c.ask) << c.name;
    }
}

TEST_F(Recovery, AnEndedOrHungProcessBringsTheLastPageBackAtOnceShownOrHidden) {
    for (const bool shown : {true, false}) {
        // Four troubles at 10, 15, 20 and 25 minutes lie five minutes apart, so no three fall
        // within the trouble window and each one reloads pano at once.
        for (const auto kind : {PageTrouble::process_ended, PageTrouble::process_hung}) {
            desktop_.navigations.clear();
            desktop_.shown = shown;
            durum_.bridged_page.set("https://www.kelmar.example");
            trouble(kind, minutes(10) * (shown ? 1 : 2) +
                              minutes(kind == PageTrouble::process_hung ? 5 : 0));
            EXPECT_EQ(desktop_.navigations, std::vector<std::string>{pano});
            EXPECT_FALSE(durum_.bridged_page.get()); // no link goes to a page that is gone
        }
    }
    EXPECT_TRUE(desktop_.retries.empty());
    EXPECT_EQ(desktop_.reports.size(), 4u); // one line for each
}

TEST_F(Recovery, WithNoPageYetTheStartPageComesBack) {
    Durum fresh;
    // A fresh Durum has no page loaded, so the start page is loaded instead.
    page_trouble(desktop_, fresh, PageTrouble::process_ended, "", t0);
    EXPECT_EQ(desktop_.navigations, std::vector<std::string>{start});
}

// Three ends within two minutes: no more reloading; the start page, and while hidden a
// retry after a pause that grows with each round.
TEST_F(Recovery, APageThatKeepsEndingGivesWayToTheStartPage) {
    // Ends come at 0, 40 and 100 seconds. The first two reload pano; the third, inside two
    // minutes, loads the change mode, and only a hidden window schedules a retry, after one
    // minute.
    struct Case {
        bool shown;
        std::vector<minutes> retries;
    };
    for (const auto& c : {Case{true, {}}, Case{false, {minutes(1)}}}) {
        SCOPED_TRACE(c.shown);
        FakeDesktop desktop;
        desktop.shown = c.shown;
        Durum durum;
        check_page_load(desktop, durum, pano, LoadStage::finished, t0);
        for (const auto after : {seconds(0), seconds(40), seconds(100)}) {
            page_trouble(desktop, durum, PageTrouble::process_ended, "", t0 + after);
        }
        EXPECT_EQ(desktop.navigations, (std::vector<std::string>{pano, pano, change}));
        EXPECT_EQ(desktop.retries, c.retries);
    }
}

TEST_F(Recovery, EndsFarApartAreReloadedEveryTime) {
    for (int n = 0; n < 6; ++n) {
        // End n comes at n times half of trouble_window plus one second, so any three in a row
        // span trouble_window plus a second, just outside the window, and each end reloads.
        trouble(PageTrouble::process_ended, n * (trouble_window + seconds(1)) / 2);
    }
    EXPECT_EQ(desktop_.navigations, std::vector<std::string>(6, pano));
}

TEST_F(Recovery, HiddenRetriesComeAfterLongerPausesUntilThePageStays) {
    desktop_.shown = false;
    Clock::duration now{};
    // Each call adds three ends one second apart, enough to set off the loop rule.
    const auto crash_three_times = [&] {
        for (int n = 0; n < 3; ++n) {
            trouble(PageTrouble::process_ended, now += seconds(1));
        }
    };
    crash_three_times();
    for (int round = 0; round < 3; ++round) {
        retry_page(desktop_, durum_);
        EXPECT_EQ(desktop_.navigations.back(), pano);
        crash_three_times();
    }
    // One retry follows the first loop and one follows each of the three rounds, giving four
    // pauses of 1, 2, 4 and 8 minutes that grow while the page keeps ending.
    EXPECT_EQ(desktop_.retries,
              (std::vector<minutes>{minutes(1), minutes(2), minutes(4), minutes(8)}));
    // It stays this time: the next trouble starts over.
    retry_page(desktop_, durum_);
    // A finished load counts as the page staying, so the next loop's pause is back to one minute.
    check_page_load(desktop_, durum_, pano, LoadStage::finished, t0 + minutes(90));
    crash_three_times();
    EXPECT_EQ(desktop_.retries.back(), minutes(1));
}

TEST_F(Recovery, ARetryWhileShownLeavesTheStartPageToTheUser) {
    desktop_.shown = false;
    for (int n = 0; n < 3; ++n) {
        trouble(PageTrouble::process_ended, seconds(n));
    }
    desktop_.shown = true;
    const auto before = desktop_.navigations;
    // A retry that comes once the window is shown leaves navigations as they were, so the start
    // page stays.
    retry_page(desktop_, durum_);
    EXPECT_EQ(desktop_.navigations, before);
}

// One failure: the start page, whose error card tries again by itself, so the shell
// waits for nothing and the two never load the company side by side. Three within two
// minutes: the change-company mode, and the shell tries again, later while hidden and
// whenever the network returns.
TEST_F(Recovery, AFailedCompanyPageIsRetriedByTheStartPageOrAfterALoopByTheShell) {
    struct Case {
        int failures;
        std::vector<std::string> navigations;
        bool shell_retries;
    };
    // One failure loads start and the shell schedules nothing. Failures at 0, 10 and 20 seconds
    // load start, start and then change, and leave a retry to the shell, scheduled after one
    // minute only while hidden.
    const Case cases[] = {{1, {start}, false}, {3, {start, start, change}, true}};
    for (const auto& c : cases) {
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.failures << (shown ? " shown" : " hidden"));
            FakeDesktop desktop;
            desktop.shown = shown;
            Durum durum;
            for (int n = 0; n < c.failures; ++n) {
                page_trouble(desktop, durum, PageTrouble::load_failed, pano, t0 + seconds(10 * n));
            }
            EXPECT_EQ(desktop.navigations, c.navigations);
            const bool later = c.shell_retries && !shown;
            EXPECT_EQ(desktop.retries, later ? std::vector{minutes(1)} : std::vector<minutes>{});
            // A returning network loads pano only when the shell holds a retry.
            network_available(desktop, durum);
            auto expected = c.navigations;
            if (c.shell_retries) {
                expected.push_back(pano);
            }
            EXPECT_EQ(desktop.navigations, expected);
            // Back: neither the network nor a retry loads it again.
            check_page_load(desktop, durum, pano, LoadStage::finished, t0 + seconds(50));
            network_available(desktop, durum);
            retry_page(desktop, durum);
            EXPECT_EQ(desktop.navigations, expected);
        }
    }
}

TEST_F(Recovery, TheNetworkAloneLoadsNothingWhenNothingWaits) {
    // With nothing failed, neither the network nor a retry navigates.
    network_available(desktop_, durum_);
    retry_page(desktop_, durum_);
    EXPECT_TRUE(desktop_.navigations.empty());
}

// The bound given to an unresponsive process: ended only when it still does not answer and
// no permission dialog holds it.
TEST_F(Recovery, TheHangBoundEndsOnlyAProcessThatStillHangsAndNothingHolds) {
    // As the rows show, hang_bound_ended ends the process only when it is not responsive and the
    // permission memory counts no clipboard question; with a question open it asks to wait again.
    struct Case {
        const char* name;
        bool clipboard_question_open;
        bool responsive;
        HangStep step;
        int ended;
    };
    const Case cases[] = {
        {"still hung", false, false, HangStep::over, 1},
        {"answers again", false, true, HangStep::over, 0},
        {"a clipboard question holds it", true, false, HangStep::wait_again, 0},
    };
    for (const auto& c : cases) {
        FakeDesktop desktop;
        Durum durum;
        check_page_load(desktop, durum, pano, LoadStage::finished, t0);
        PermissionMemory memory;
        memory.clipboard_questions = c.clipboard_question_open ? 1 : 0;
        durum.permissions.set(memory);
        EXPECT_EQ(hang_bound_ended(desktop, durum, c.responsive, t0), c.step) << c.name;
        EXPECT_EQ(desktop.page_processes_ended, c.ended) << c.name;
        // An ended process is trouble: the page comes back at once.
        EXPECT_EQ(desktop.navigations.size(), std::size_t(c.ended)) << c.name;
    }
    desktop_.shown = false;
    // page_unresponsive gives the bound for the window's current visibility, here hidden.
    EXPECT_EQ(page_unresponsive(desktop_), hang_bound(false));
}

TEST_F(Recovery, TheSignOfLifeIsAskedOnInputAndItsSilenceEndsTheProcessUnlessTheUserIsAsked) {
    // The first input asks a question bounded by the shown hang bound; the question's number ties
    // an answer to it.
    const auto question = user_input(desktop_, durum_, t0);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->bound, hang_bound(true));
    EXPECT_FALSE(user_input(desktop_, durum_, t0 + seconds(1))) << "one question at a time";
    // A dialog of the page holds the process: its silence is no hang.
    page_dialog_opened(durum_);
    // At 20 seconds with a dialog open the result is wait again, and nothing is ended.
    EXPECT_EQ(life_bound_ended(desktop_, durum_, t0 + seconds(20)), HangStep::wait_again);
    EXPECT_EQ(desktop_.page_processes_ended, 0);
    // The answer ends the wait; an old question's answer changes nothing.
    EXPECT_FALSE(life_answered(durum_, question->number - 1, t0 + seconds(21)));
    EXPECT_TRUE(life_answered(durum_, question->number, t0 + seconds(21)));
    EXPECT_EQ(life_bound_ended(desktop_, durum_, t0 + seconds(22)), HangStep::over);
    // 22 seconds is one second after the answer, well inside life_check_spell.
    EXPECT_FALSE(user_input(desktop_, durum_, t0 + seconds(22))) << "answered just now";
    // Silence without a dialog: the process is ended and the page brought back.
    const auto next = user_input(desktop_, durum_, t0 + seconds(21) + life_check_spell);
    ASSERT_TRUE(next);
    EXPECT_EQ(life_bound_ended(desktop_, durum_, t0 + seconds(60)), HangStep::over);
    EXPECT_EQ(desktop_.page_processes_ended, 1);
    EXPECT_EQ(desktop_.navigations, std::vector<std::string>{pano});
    // A process ended by the shell itself is no trouble.
    page_process_ended(desktop_, durum_, true, t0 + seconds(61));
    EXPECT_EQ(desktop_.navigations.size(), 1u);
    page_process_ended(desktop_, durum_, false, t0 + seconds(62));
    EXPECT_EQ(desktop_.navigations.size(), 2u);
}

TEST(LoadFailed, OnlyACompanyPageThatCouldNotBeReachedIsBroughtBack) {
    struct Case {
        const char* address;
        LoadError error;
        LoadFailStep step;
    };
    // Only the company page failing as unreachable is recovered by the shell; other errors, the
    // start page and other sites are left to the engine.
    const Case cases[] = {
        {pano, LoadError::unreachable, LoadFailStep::recover},
        {pano, LoadError::superseded, LoadFailStep::engine_handles},
        {pano, LoadError::by_policy, LoadFailStep::engine_handles},
        {pano, LoadError::plugin, LoadFailStep::engine_handles},
        {start, LoadError::unreachable, LoadFailStep::engine_handles},
        {"https://elsewhere.example/", LoadError::unreachable, LoadFailStep::engine_handles},
    };
    // A default Durum is enough, since in these rows the step follows from the address and the
    // error.
    const Durum durum;
    for (const auto& c : cases) {
        EXPECT_EQ(load_failed(durum, c.address, c.error), c.step)
            << c.address << " " << int(c.error);
    }
}

} // namespace
} // namespace lv

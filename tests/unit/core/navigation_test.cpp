/*
 * Covers how navigations, new windows and page loads are decided. FakeDesktop's opened list holds
 * the addresses handed outside, and navigations holds the window's own loads. check_navigation
 * chooses load or ignore when a navigation starts. check_page_load and main_frame_response then
 * take an outside page out of the window at a later stage, open it outside and send the window
 * back to the last admitted page in Durum, or to the start page when there is none. classify_leave
 * uses a ReturnTrip and the clock to tell a redirect loop from the user's next step, so a loop
 * opens only one outside tab.
 */
#include "core/navigation.hpp"

#include "fake_desktop.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

using testing::FakeDesktop;

TEST(Navigation, AdmittedLoadsAndOpensNothing) {
    FakeDesktop desktop;
    EXPECT_EQ(check_navigation(desktop, "https://www.kelmar.example/", {}),
              NavigationDecision::load);
    EXPECT_TRUE(desktop.opened.empty());
}

// An outside web address still loads at this step; taking it out is left to check_page_load, so
// nothing is opened yet.
TEST(Navigation, OutsideWebAddressLoadsSoThePageLoadCheckCanTakeItOut) {
    FakeDesktop desktop;
    EXPECT_EQ(check_navigation(desktop, "https://evil.test/", {}), NavigationDecision::load);
    EXPECT_TRUE(desktop.opened.empty());
}

// mailto and tel are handed out in the order asked, and the window ignores both navigations.
TEST(Navigation, MailAndTelephoneGoOutAndThePageStays) {
    FakeDesktop desktop;
    EXPECT_EQ(check_navigation(desktop, "mailto:a@b.example", {}), NavigationDecision::ignore);
    EXPECT_EQ(check_navigation(desktop, "tel:+90212", {}), NavigationDecision::ignore);
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"mailto:a@b.example", "tel:+90212"}));
}

// File, ftp, text that is not an address and an empty string are each ignored without opening or
// navigating anything.
TEST(Navigation, RefusedDoesNothingAtAll) {
    FakeDesktop desktop;
    for (const char* address : {"file:///etc/passwd", "ftp://a.example/", "not a url", ""}) {
        EXPECT_EQ(check_navigation(desktop, address, {}), NavigationDecision::ignore) << address;
    }
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(desktop.navigations.empty());
}

// Every web address from a new window goes outside, admitted or not; the file address is neither
// opened nor loaded.
TEST(NewWindow, OpensOutsideWhateverTheClass) {
    FakeDesktop desktop;
    handle_new_window(desktop, "https://www.kelmar.example/pano");
    handle_new_window(desktop, "file:///etc/passwd");
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://www.kelmar.example/pano"});
}

// Only a finished load records the page, so after started last_admitted_page is still empty. An
// admitted page causes no navigation.
TEST(PageLoad, FinishedAdmittedPageBecomesTheLastAdmitted) {
    FakeDesktop desktop;
    Durum durum;
    check_page_load(desktop, durum, "https://www.kelmar.example/pano", LoadStage::started);
    EXPECT_FALSE(durum.last_admitted_page.get());
    check_page_load(desktop, durum, "https://www.kelmar.example/pano", LoadStage::finished);
    ASSERT_TRUE(durum.last_admitted_page.get());
    EXPECT_EQ(durum.last_admitted_page.get()->href(), "https://www.kelmar.example/pano");
    EXPECT_TRUE(desktop.navigations.empty());
}

// Once finished, the start page with its query is the last admitted page. The outside page that
// starts next is opened outside, and the window goes back to that exact address.
TEST(PageLoad, ForeignPageGoesToTheBrowserAndTheWindowReturns) {
    FakeDesktop desktop;
    Durum durum;
    check_page_load(desktop, durum, "lvapp://localhost/index.html?degistir=1", LoadStage::finished);
    check_page_load(desktop, durum, "https://evil.test/landing", LoadStage::started);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://evil.test/landing"});
    EXPECT_EQ(desktop.navigations,
              std::vector<std::string>{"lvapp://localhost/index.html?degistir=1"});
}

// A foreign page that is shown may cancel a plain navigation back (window.stop()): it is
// ended on the way. One that only answered never ran and is simply refused.
TEST(PageLoad, AForeignPageThatIsShownIsEndedOnTheWayBack) {
    struct Case {
        LoadStage stage;
        int pages_ended;
    };
    // At the response stage the page has not run, so nothing is ended; at started or finished one
    // page is ended. In every stage the address goes outside once, the window goes back once and
    // the last admitted page is unchanged.
    for (const auto& c : {Case{LoadStage::response, 0}, Case{LoadStage::started, 1},
                          Case{LoadStage::finished, 1}}) {
        FakeDesktop desktop;
        Durum durum;
        check_page_load(desktop, durum, "https://www.kelmar.example/pano", LoadStage::finished);
        check_page_load(desktop, durum, "https://evil.test/kal", c.stage);
        EXPECT_EQ(desktop.pages_ended, c.pages_ended);
        EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://evil.test/kal"});
        EXPECT_EQ(desktop.navigations, std::vector<std::string>{"https://www.kelmar.example/pano"});
        EXPECT_EQ(durum.last_admitted_page.get()->href(), "https://www.kelmar.example/pano");
    }
}

// The finished report after a refused response is the same load, so it opens and navigates nothing
// more. leaves_window is true for the outside address and for text that is not an address, and
// false for the admitted page and the start page.
TEST(PageLoad, ARefusedAnswerIsTheSameLoadWhenItsEndIsReported) {
    FakeDesktop desktop;
    Durum durum;
    check_page_load(desktop, durum, "https://www.kelmar.example/pano", LoadStage::finished);
    ASSERT_TRUE(leaves_window("https://evil.test/kal", durum.test_hosts));
    check_page_load(desktop, durum, "https://evil.test/kal", LoadStage::response);
    check_page_load(desktop, durum, "https://evil.test/kal", LoadStage::finished);
    EXPECT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.navigations.size(), 1u);
    EXPECT_FALSE(leaves_window("https://www.kelmar.example/pano", durum.test_hosts));
    EXPECT_FALSE(leaves_window("lvapp://localhost/index.html", durum.test_hosts));
    EXPECT_TRUE(leaves_window("not an address", durum.test_hosts));
}

// The answer is refused before the window is given anything else, and only when it leaves.
TEST(PageLoad, AMainFrameAnswerThatLeavesIsRefusedFirstThenTakenOut) {
    FakeDesktop desktop;
    Durum durum;
    check_page_load(desktop, durum, "https://www.kelmar.example/pano", LoadStage::finished);
    // refuse records how many navigations had been made at the moment it ran, so {0} proves the
    // refusal came before the trip back.
    std::vector<std::size_t> refused_after; // the navigations made before each refusal
    const auto refuse = [&] { refused_after.push_back(desktop.navigations.size()); };
    // An admitted address returns false and never calls refuse.
    EXPECT_FALSE(main_frame_response(desktop, durum, "https://www.kelmar.example/x", refuse));
    EXPECT_TRUE(refused_after.empty());
    EXPECT_TRUE(main_frame_response(desktop, durum, "https://evil.test/kal", refuse));
    EXPECT_EQ(refused_after, std::vector<std::size_t>{0});
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://evil.test/kal"});
    EXPECT_EQ(desktop.navigations.size(), 1u);
}

// ftp is not handed outside. With nothing admitted yet, the window goes to the plain start page
// without a query.
TEST(PageLoad, WithNoAdmittedPageYetTheWindowGoesToTheStartPage) {
    FakeDesktop desktop;
    Durum durum;
    check_page_load(desktop, durum, "ftp://a.example/", LoadStage::finished);
    EXPECT_TRUE(desktop.opened.empty()); // only web addresses are handed to the browser
    EXPECT_EQ(desktop.navigations, std::vector<std::string>{"lvapp://localhost/index.html"});
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// One row of the classify_leave table; since_arrival is added to the fixed arrival time to give
// the moment of the leave.
struct LeaveCase {
    const char* name;
    std::optional<ReturnTrip> trip;
    const char* address;
    LoadStage stage;
    milliseconds since_arrival; // how long after the arrival (when there was one)
    LeaveKind expected;
};

// A fixed point one hour past the clock's epoch, so every row's moment is arrival plus its offset.
const Clock::time_point arrival = Clock::time_point(std::chrono::hours(1));
constexpr const char* sign_in = "https://giris.evil.test/oturum";

// A trip still on the way back, holding only the address it left for.
ReturnTrip on_the_way_back() {
    return ReturnTrip{sign_in};
}
// A trip that arrived, with arrival as its arrival time.
ReturnTrip arrived() {
    return ReturnTrip{sign_in, true, arrival};
}

class LeaveTest : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveTest, TellsALoopFromTheUsersNextStep) {
    const LeaveCase& c = GetParam();
    EXPECT_EQ(classify_leave(c.trip, c.address, c.stage, arrival + c.since_arrival), c.expected);
}

// With no trip a leave is first, and the taken-out load's own finish is same_load. Any leave
// before arrival, or within return_settle_time after it, is a loop; a leave exactly at the settle
// time or later is first again. Each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, LeaveTest,
    ::testing::Values(
        LeaveCase{"no_return_yet", std::nullopt, sign_in, LoadStage::started, milliseconds(0),
                  LeaveKind::first},
        LeaveCase{"finish_of_the_load_taken_out", on_the_way_back(), sign_in, LoadStage::finished,
                  milliseconds(0), LeaveKind::same_load},
        // The page returned to redirects out again before it ever loads (an expired session).
        LeaveCase{"redirected_again_on_the_way_back", on_the_way_back(), sign_in,
                  LoadStage::started, milliseconds(0), LeaveKind::loop},
        LeaveCase{"elsewhere_on_the_way_back", on_the_way_back(), "https://baska.evil.test/",
                  LoadStage::finished, milliseconds(0), LeaveKind::loop},
        // The page returned to loads, then its script leaves at once.
        LeaveCase{"left_right_after_arriving", arrived(), sign_in, LoadStage::started,
                  milliseconds(200), LeaveKind::loop},
        LeaveCase{"left_just_inside_the_settle_time", arrived(), sign_in, LoadStage::started,
                  return_settle_time - milliseconds(1), LeaveKind::loop},
        // Later it is the user's next step, to the same address or another.
        LeaveCase{"left_at_the_settle_time", arrived(), sign_in, LoadStage::started,
                  return_settle_time, LeaveKind::first},
        LeaveCase{"left_much_later", arrived(), "https://baska.evil.test/", LoadStage::finished,
                  milliseconds(60000), LeaveKind::first}),
    [](const auto& info) { return std::string(info.param.name); });

// An expired session: the page returned to sends the window out again, round after round.
TEST(PageLoad, ARedirectLoopOpensOneOutsideTabAndEndsOnTheStartPage) {
    FakeDesktop desktop;
    Durum durum;
    const std::string pano = "https://www.kelmar.example/pano";
    Clock::time_point now = arrival;
    // The dashboard becomes the last admitted page, so the first trip back goes there.
    check_page_load(desktop, durum, pano, LoadStage::finished, now);
    // The user's click leads out; the window returns to the dashboard...
    check_page_load(desktop, durum, sign_in, LoadStage::started, now);
    check_page_load(desktop, durum, sign_in, LoadStage::finished, now);
    // ...which redirects out again, before and after its own load, round after round.
    for (int round = 0; round < 3; ++round) {
        // Each round is 300 ms after the last, inside the settle time by the loop expectation, so
        // every leave is a loop.
        now += milliseconds(300);
        check_page_load(desktop, durum, sign_in, LoadStage::started, now);
        check_page_load(desktop, durum, sign_in, LoadStage::finished, now);
        check_page_load(desktop, durum, "lvapp://localhost/index.html?degistir=1",
                        LoadStage::finished, now);
    }
    // Only the first leave opened outside; the loop rounds added no tabs.
    EXPECT_EQ(desktop.opened, std::vector<std::string>{sign_in});
    ASSERT_FALSE(desktop.navigations.empty());
    EXPECT_EQ(desktop.navigations.front(), pano);
    EXPECT_EQ(desktop.navigations.back(), "lvapp://localhost/index.html?degistir=1");
    EXPECT_EQ(desktop.navigations.size(), 4U); // once back, then once per round to the start

    // Much later a link out is the user's own step: it opens outside again.
    now += std::chrono::minutes(5);
    // Five minutes on, well past the settle time, a new outside address is classed as first and
    // opens outside again.
    check_page_load(desktop, durum, "https://haber.evil.test/", LoadStage::started, now);
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{sign_in, "https://haber.evil.test/"}));
}

} // namespace
} // namespace lv

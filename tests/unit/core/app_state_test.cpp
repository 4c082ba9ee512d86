/*
 * Tests app_state_events, which turns a change between two WindowActivity values into the app
 * events a phone would send, and window_activity_changed, which sends those events as guarded hook
 * scripts to the bridged page through a fake desktop. The expected lists fix the order: leaving
 * sends the inactive appStateChange before pause, and returning sends resume before the active
 * appStateChange. Focus changes while the window is hidden send nothing.
 */
#include "core/app_state.hpp"

#include "core/page_event.hpp"
#include "fake_desktop.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

// The fields read as {shown, focused}, as the names of the four values show.
constexpr WindowActivity hidden{false, false};
constexpr WindowActivity hidden_focused{false, true}; // hidden before the focus left
constexpr WindowActivity behind{true, false};         // shown, another window has the focus
constexpr WindowActivity active{true, true};

const AppStateEvent inactive_event{"appStateChange", R"({"isActive":false})"};
const AppStateEvent active_event{"appStateChange", R"({"isActive":true})"};
const AppStateEvent pause{"pause", "{}"};
const AppStateEvent resume{"resume", "{}"};

TEST(AppStateEvents, AsAPhoneSendsThemWhenTheAppLeavesAndComesBack) {
    struct Case {
        const char* name;
        WindowActivity before;
        WindowActivity after;
        std::vector<AppStateEvent> events;
    };
    const Case cases[] = {
        {"closed to the tray while in use", active, hidden_focused, {inactive_event, pause}},
        {"the focus leaves after the window went", hidden_focused, hidden, {}},
        {"closed while behind another window", behind, hidden, {pause}},
        {"brought back with the focus", hidden, active, {resume, active_event}},
        {"shown, the focus still elsewhere", hidden, behind, {resume}},
        {"then clicked into", behind, active, {active_event}},
        {"another window taken to the front", active, behind, {inactive_event}},
        {"the same again", active, active, {}},
        {"focus comes and goes while hidden", hidden, hidden_focused, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app_state_events(c.before, c.after), c.events) << c.name;
    }
}

// The first call has no bridged page, so nothing is sent, but the activity is still recorded. The
// call at 320 repeats that recorded value and sends nothing. Going hidden then sends two scripts
// addressed to the page's origin.
TEST(AppStateEvents, OnlyThePageWithTheBridgeHearsThemAndOnlyOnChange) {
    testing::FakeDesktop desktop;
    Durum durum;
    window_activity_changed(desktop, durum, active); // before any page
    EXPECT_TRUE(desktop.scripts.empty());

    durum.bridged_page.set("https://acme.kelmar.example");
    window_activity_changed(desktop, durum, active);
    EXPECT_TRUE(desktop.scripts.empty());
    window_activity_changed(desktop, durum, hidden);

    EXPECT_EQ(desktop.scripts,
              (std::vector<std::string>{
                  guarded_hook_script("App", "appStateChange", R"({"isActive":false})",
                                      "https://acme.kelmar.example"),
                  guarded_hook_script("App", "pause", "{}", "https://acme.kelmar.example")}));
    // With the bridge page cleared, a change back to active adds no script, yet durum still
    // records the new activity.
    durum.bridged_page.set(std::nullopt);
    window_activity_changed(desktop, durum, active);
    EXPECT_EQ(desktop.scripts.size(), 2U);
    EXPECT_EQ(durum.window_activity.get(), active); // still followed for the next page
}

} // namespace
} // namespace lv

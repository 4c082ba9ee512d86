#include "core/tray_registration.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace lv {
namespace {

using std::chrono::milliseconds;
using Event = TrayWatcherEvent;

constexpr TrayRegistration none{false, 0};
constexpr TrayRegistration fresh{true, 0};
constexpr TrayRegistration after_one{true, 1};
constexpr TrayRegistration after_two{true, 2};
constexpr TrayRegistration after_three{true, 3};

TrayRegistrationStep look_in(int ms) {
    return {false, milliseconds(ms)};
}
TrayRegistrationStep register_and_look_in(int ms) {
    return {true, milliseconds(ms)};
}
const TrayRegistrationStep nothing{};

TEST(TrayRegistration, EachEventFromEachState) {
    struct Case {
        std::string name;
        TrayRegistration before;
        Event event;
        TrayRegistration after;
        TrayRegistrationStep step;
    };
    const std::vector<Case> cases{
        // A watcher appears: the library is given time to register by itself.
        {"appears", none, Event::appeared, fresh, look_in(3000)},
        {"appears again after own registrations", after_three, Event::appeared, fresh,
         look_in(3000)},
        {"vanishes", after_three, Event::vanished, none, nothing},
        {"vanishes while none is there", none, Event::vanished, none, nothing},
        // Listed: nothing more to do, and a planned look is dropped.
        {"announces our icon", fresh, Event::item_registered, fresh, nothing},
        {"lists our icon", after_one, Event::found_listed, after_one, nothing},
        // Missing: register, and look again to see that it held.
        {"does not list our icon", fresh, Event::found_missing, after_one,
         register_and_look_in(4000)},
        {"still does not list it", after_one, Event::found_missing, after_two,
         register_and_look_in(8000)},
        {"does not list it, no watcher", none, Event::found_missing, none, nothing},
        // Let go: look again after a pause, then register if it is still missing.
        {"lets our icon go", fresh, Event::item_unregistered, fresh, look_in(2000)},
        {"lets it go after own registrations", after_three, Event::item_unregistered, after_three,
         look_in(16000)},
        {"lets it go, no watcher", none, Event::item_unregistered, none, nothing},
        // A watcher whose list cannot be read: nothing to go by but its signals.
        {"list unreadable", fresh, Event::look_failed, fresh, nothing},
    };
    for (const Case& c : cases) {
        TrayRegistration state = c.before;
        EXPECT_EQ(next_tray_registration_step(state, c.event), c.step) << c.name;
        EXPECT_EQ(state, c.after) << c.name;
    }
}

TEST(TrayRegistration, PausesDoubleFromTwoSecondsUpToTenMinutes) {
    const std::vector<std::pair<unsigned, int>> cases{
        {0, 2000},   {1, 4000},    {2, 8000},    {3, 16000},   {8, 512000},
        {9, 600000}, {10, 600000}, {31, 600000}, {32, 600000}, {4000000000U, 600000},
    };
    for (const auto& [registrations, ms] : cases) {
        EXPECT_EQ(tray_look_pause(registrations), milliseconds(ms)) << registrations;
    }
}

// The whole road of a watcher that keeps forgetting the icon: registered again every time,
// ever more slowly, never given up on.
TEST(TrayRegistration, AWatcherThatNeverListsTheIconIsAskedEverMoreSlowly) {
    TrayRegistration state;
    EXPECT_EQ(next_tray_registration_step(state, Event::appeared), look_in(3000));
    std::vector<int> pauses;
    for (int i = 0; i < 12; ++i) {
        const TrayRegistrationStep step = next_tray_registration_step(state, Event::found_missing);
        ASSERT_TRUE(step.register_icon);
        ASSERT_TRUE(step.look_after);
        pauses.push_back(int(step.look_after->count()));
    }
    EXPECT_EQ(pauses, (std::vector<int>{4000, 8000, 16000, 32000, 64000, 128000, 256000, 512000,
                                        600000, 600000, 600000, 600000}));
    EXPECT_EQ(state.registrations, 12U);
}

// The usual road: the library registers with the watcher, which announces it.
TEST(TrayRegistration, TheLibrarysOwnRegistrationIsLeftAlone) {
    TrayRegistration state;
    EXPECT_EQ(next_tray_registration_step(state, Event::appeared), look_in(3000));
    EXPECT_EQ(next_tray_registration_step(state, Event::item_registered), nothing);
    EXPECT_EQ(state, fresh);
}

// Our own registration is announced too, which ends the look that would have checked it.
TEST(TrayRegistration, AnOwnRegistrationThatHoldsEndsTheLooking) {
    TrayRegistration state;
    (void)next_tray_registration_step(state, Event::appeared);
    EXPECT_EQ(next_tray_registration_step(state, Event::found_missing), register_and_look_in(4000));
    EXPECT_EQ(next_tray_registration_step(state, Event::item_registered), nothing);
    EXPECT_EQ(next_tray_registration_step(state, Event::item_unregistered), look_in(4000));
    EXPECT_EQ(next_tray_registration_step(state, Event::found_missing), register_and_look_in(8000));
    EXPECT_EQ(next_tray_registration_step(state, Event::found_listed), nothing);
}

TEST(TrayRegistration, OwnEntriesNameOurConnection) {
    const std::vector<std::tuple<std::string_view, std::string_view, bool>> cases{
        // Plasma (kded5), xfce4-panel, waybar: name and path joined.
        {":1.3/org/ayatana/NotificationItem/lumiveta", ":1.3", true},
        // GNOME's AppIndicator extension: an "@" between them.
        {":1.3@/org/ayatana/NotificationItem/lumiveta", ":1.3", true},
        // snixembed's signals: the name alone.
        {":1.3", ":1.3", true},
        {":1.3/", ":1.3", true},
        {":1.3@/", ":1.3", true},
        {":1.30@/org/ayatana/NotificationItem/lumiveta", ":1.3", false},
        {":1.4@/org/ayatana/NotificationItem/lumiveta", ":1.3", false},
        {":1.3@", ":1.3", false},
        {":1.3@org/ayatana", ":1.3", false},
        {":1.3@@/org/ayatana", ":1.3", false},
        {":1.3-/org/ayatana", ":1.3", false},
        {"org.kde.StatusNotifierItem-42-1@/StatusNotifierItem", ":1.3", false},
        {":1.30/org/ayatana/NotificationItem/lumiveta", ":1.3", false},
        {":1.31", ":1.3", false},
        {":1.4/org/ayatana/NotificationItem/lumiveta", ":1.3", false},
        {"org.kde.StatusNotifierItem-42-1", ":1.3", false},
        {"/org/ayatana/NotificationItem/lumiveta", ":1.3", false},
        {"", ":1.3", false},
        {":1.3/x", "", false},
        {"", "", false},
    };
    for (const auto& [entry, unique_name, own] : cases) {
        EXPECT_EQ(is_own_tray_entry(entry, unique_name), own) << entry << " / " << unique_name;
    }
}

} // namespace
} // namespace lv

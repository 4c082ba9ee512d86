/*
 * Checks how a notification click is handled from end to end. decide_notification_signal turns a
 * server signal into an outcome, and page_notification builds the event a page gets for a clicked
 * notification. notification_clicked brings the window forward and may tell the page through
 * FakeDesktop, and the lv_bildir command records which notifications carry page data. The Durum
 * passed around holds the page last shown: page_shown and page_lost change it, and
 * notification_clicked and run_command read it, so each test shows a page before clicking or
 * sending.
 */
#include "core/notification_click.hpp"

#include "core/commands.hpp"
#include "core/page_event.hpp"
#include "fake_desktop.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

using testing::FakeDesktop;
using testing::Notification;

// One row of the signal table; what labels the row in failure output.
struct SignalCase {
    std::string what;
    NotificationSignal signal;
    ClickOutcome outcome;
};

// Read by their labels, the fields after the kind say whether the sender is the server that took
// ours, whether the id is ours, whether actions were offered, what the action key is, and whether
// the page polled it. A token is kept with or without actions offered. A click counts only with
// actions offered and the key exactly "default": "default2" is ignored, so the key is not matched
// by prefix.
TEST(NotificationClick, OnlyTheServerThatTookOursSpeaksForIt) {
    constexpr auto token = ServerSignal::activation_token;
    constexpr auto action = ServerSignal::action_invoked;
    const std::vector<SignalCase> cases = {
        {"a click", {action, true, true, true, "default", false}, ClickOutcome::bring_forward},
        {"a click on a polled one",
         {action, true, true, true, "default", true},
         ClickOutcome::bring_forward_and_tell_page},
        {"the token before the click",
         {token, true, true, true, "", false},
         ClickOutcome::keep_token},
        {"the token for one sent without actions",
         {token, true, true, false, "", false},
         ClickOutcome::keep_token},
        {"another sender's click",
         {action, false, true, true, "default", true},
         ClickOutcome::ignored},
        {"another sender's token", {token, false, true, true, "", false}, ClickOutcome::ignored},
        {"a click on another program's id",
         {action, true, false, false, "default", false},
         ClickOutcome::ignored},
        {"a token for another program's id",
         {token, true, false, false, "", false},
         ClickOutcome::ignored},
        {"a click where no action was offered",
         {action, true, true, false, "default", true},
         ClickOutcome::ignored},
        {"another action", {action, true, true, true, "ertele", true}, ClickOutcome::ignored},
        {"an action key that only starts the same",
         {action, true, true, true, "default2", false},
         ClickOutcome::ignored},
        {"another signal",
         {ServerSignal::other, true, true, true, "default", true},
         ClickOutcome::ignored},
    };
    for (const auto& c : cases) {
        // The label is streamed so a failing row names itself.
        EXPECT_EQ(decide_notification_signal(c.signal), c.outcome) << c.what;
    }
}

TEST(NotificationClick, ThePageEventCarriesTheIdAndDataOnly) {
    // Each row is id, data text and the exact event text; comparing whole strings also fixes the
    // key order (data before id inside notification) and the absence of spaces.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"izin-7", R"({"izin":7,"tur":["yillik",null,true]})",
         R"({"actionId":"tap","notification":{"data":{"izin":7,"tur":["yillik",null,true]},"id":"izin-7"}})"},
        {"42", "null", R"({"actionId":"tap","notification":{"data":null,"id":"42"}})"},
        // What no JSON parser reads is no data; a stray byte in the id becomes U+FFFD.
        {"a\xff", "{",
         "{\"actionId\":\"tap\",\"notification\":{\"data\":null,\"id\":\"a\xEF\xBF\xBD\"}}"},
    };
    for (const auto& [id, data, event] : cases) {
        // The origin is stored as given; only the event text depends on id and data.
        const PageNotification page = page_notification("https://www.kelmar.example", id, data);
        EXPECT_EQ(page.origin, "https://www.kelmar.example");
        EXPECT_EQ(page.event, event) << id;
    }
}

// show records a parsed address as the page shown in durum_, and page_ is one notification with id
// n1 and empty-object data, reused by every click.
class Clicked : public ::testing::Test {
  protected:
    void show(std::string_view address) { page_shown(durum_, url::parse(address)); }
    FakeDesktop desktop_;
    Durum durum_;
    const PageNotification page_ = page_notification("https://www.kelmar.example", "n1", "{}");
};

TEST_F(Clicked, TheWindowComesForwardAndThePageThatPolledItHearsOfIt) {
    show("https://www.kelmar.example/pano");
    notification_clicked(desktop_, durum_, &page_);
    // One click gives one forward and one guarded hook script, aimed at the origin the
    // notification was sent from.
    EXPECT_EQ(desktop_.forwards, 1);
    EXPECT_EQ(desktop_.scripts, std::vector<std::string>{guarded_hook_script(
                                    "PushNotifications", "pushNotificationActionPerformed",
                                    page_.event, "https://www.kelmar.example")});
}

TEST_F(Clicked, AnotherPageShownOrNoPageDataGetsNothing) {
    // Three other pages with two clicks each give six forwards and no script; the null click on
    // the right page below adds one more, so the final count is 3 × 2 + 1 = 7.
    for (const std::string_view shown :
         {"https://acme.kelmar.example/", "lvapp://localhost/index.html", "https://evil.test/"}) {
        SCOPED_TRACE(shown);
        // Cleared each round so each shown page is judged on its own scripts.
        desktop_.scripts.clear();
        show(shown);
        notification_clicked(desktop_, durum_, &page_);
        notification_clicked(desktop_, durum_, nullptr);
        EXPECT_TRUE(desktop_.scripts.empty());
    }
    show("https://www.kelmar.example/pano");
    notification_clicked(desktop_, durum_, nullptr);
    EXPECT_TRUE(desktop_.scripts.empty());
    EXPECT_EQ(desktop_.forwards, 7);
}

TEST(NotificationClick, APolledNotificationKeepsItsIdAndDataForThePageShown) {
    FakeDesktop desktop;
    Durum durum;
    page_shown(durum, url::parse("https://www.kelmar.example/pano"));
    // Five commands are sent but only four notifications are recorded, because the one whose
    // kimlik is a number is refused and adds none.
    const std::string_view with_id =
        R"({"baslik":"a","metin":"b","kimlik":"izin-7","veri":{"izin":7}})";
    ASSERT_TRUE(run_command("lv_bildir", with_id, desktop, durum).ok());
    ASSERT_TRUE(run_command("lv_bildir", R"({"baslik":"c","metin":""})", desktop, durum).ok());
    ASSERT_TRUE(
        run_command("lv_bildir", R"({"baslik":"d","metin":"","kimlik":"9"})", desktop, durum).ok());
    const auto refused =
        run_command("lv_bildir", R"({"baslik":"e","metin":"","kimlik":9})", desktop, durum);
    page_lost(durum); // no page with the bridge: nobody to tell
    ASSERT_TRUE(run_command("lv_bildir", with_id, desktop, durum).ok());

    const std::string origin = "https://www.kelmar.example";
    // Each Notification is title, body and page data. An empty body is stored as nothing, a string
    // kimlik without data gets the data text "null", a notification without kimlik gets no page
    // data, and so does one sent after the page is lost.
    EXPECT_EQ(
        desktop.notifications,
        (std::vector<Notification>{{"a", "b", page_notification(origin, "izin-7", R"({"izin":7})")},
                                   {"c", std::nullopt, std::nullopt},
                                   {"d", std::nullopt, page_notification(origin, "9", "null")},
                                   {"a", "b", std::nullopt}}));
    // The refusal names the field, the command, and the JSON types expected and found.
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "invalid args `kimlik` for command `lv_bildir`: expected a string, found number");
}

} // namespace
} // namespace lv

/*
 * Checks the tray menu's layout and texts, the start-at-login mark, and what
 * `handle_tray_menu_event` does for each entry id. A `LoggingDesktop` and a `ScriptedStartAtLogin`
 * write into one shared log, so each expected log fixes both the steps and their order across the
 * two. `Handler` connects them to a `Durum` whose bridged page is the start page's origin, so
 * shortcut entries are expected as a guarded script evaluated in the page. The start-at-login
 * facility answers from a queue, so each test must script as many answers as it expects questions.
 */
#include "core/lifecycle.hpp"
#include "core/page_event.hpp"
#include "core/tray.hpp"

#include "fake_desktop.hpp"

#include <atomic>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lv {
namespace {

using Log = std::vector<std::string>;

// Every collaborator writes into one log, so that the order of the steps is checked too.
class LoggingDesktop : public testing::FakeDesktop {
  public:
    // Keeps the log by reference, so the log must outlive the desktop.
    explicit LoggingDesktop(Log& log) : log_(log) {}
    // Calls the fake's own version first so its bookkeeping still happens, then records the step.
    void bring_main_window_forward() override {
        FakeDesktop::bring_main_window_forward();
        log_.emplace_back("forward");
    }
    void navigate_main_window(std::string_view address) override {
        FakeDesktop::navigate_main_window(address);
        log_.push_back("navigate " + std::string(address));
    }
    // Does not call the fake's version; the script is only recorded.
    void evaluate_in_main_window(std::string_view script) override {
        log_.push_back("evaluate " + std::string(script));
    }
    void set_tray_mark(std::string_view id, bool checked) override {
        log_.push_back("mark " + std::string(id) + (checked ? " on" : " off"));
    }
    void end_event_loop() override {
        // Reads the quitting flag at the moment the loop is ended, so the log shows whether
        // quitting was set before `end_event_loop`. With no flag attached, it logs "end, not
        // quitting".
        log_.emplace_back(quitting_ && quitting_->load() ? "end, quitting" : "end, not quitting");
    }
    // Dereferences `start_at_login_` without a check, so it must be set before any call, as
    // `Handler`'s constructor does.
    StartAtLogin& start_at_login() override { return *start_at_login_; }

    // Neither pointer is owned; both are set after construction.
    const std::atomic<bool>* quitting_ = nullptr;
    StartAtLogin* start_at_login_ = nullptr;

  private:
    Log& log_;
};

// Answers its questions from a script; a switch fails when told to.
class ScriptedStartAtLogin : public StartAtLogin {
  public:
    explicit ScriptedStartAtLogin(Log& log) : log_(log) {}
    // Answers are used from the front, one for each call to `is_enabled`.
    std::deque<Result<bool>> answers;
    std::optional<std::string> switch_error;

    Result<bool> is_enabled() override {
        log_.emplace_back("ask");
        if (answers.empty()) {
            // An unscripted question fails the test but still returns an error, so the code under
            // test carries on and its further steps still reach the log.
            ADD_FAILURE() << "asked more often than scripted";
            return fail("unscripted");
        }
        Result<bool> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    Result<void> enable() override {
        log_.emplace_back("enable");
        return switched();
    }
    Result<void> disable() override {
        log_.emplace_back("disable");
        return switched();
    }

  private:
    // `enable` and `disable` share one scripted error; when none is set, both succeed.
    Result<void> switched() const {
        if (switch_error) {
            return fail(*switch_error);
        }
        return {};
    }
    Log& log_;
};

const Result<bool> on{true};
const Result<bool> off{false};
const Result<bool> failed{fail("Permission denied")};

// The start page is shown: links are handed to it.
constexpr std::string_view shown_origin = "lvapp://localhost";

// The log line expected when a link is handed to the shown page: the guarded script for the
// address and the start page's origin.
std::string delivery(std::string_view address) {
    return "evaluate " + guarded_page_event_script(address, shown_origin);
}

// The member order matters: `log` is declared first so it already exists when `desktop` and
// `start_at_login` bind to it.
struct Handler {
    Log log;
    Durum durum;
    LoggingDesktop desktop{log};
    ScriptedStartAtLogin start_at_login{log};

    Handler() {
        // Marks the start page as bridged, which routes the shortcut links to it.
        durum.bridged_page.set(std::string(shown_origin));
        desktop.quitting_ = &durum.quitting;
        desktop.start_at_login_ = &start_at_login;
    }
    void choose(std::string_view id) { handle_tray_menu_event(id, desktop, durum); }
};

TEST(TrayMenu, PositionsKindsIdsAndEnglishTexts) {
    // The last field is the mark, which is false everywhere here because the menu is built with
    // `false`.
    const std::vector<MenuEntry> expected{
        {MenuEntryKind::entry, "ac", "Open Lumiveta", false},
        {MenuEntryKind::separator, "", "", false},
        {MenuEntryKind::entry, "mesai", "Attendance", false},
        {MenuEntryKind::entry, "masraf", "Add expense", false},
        {MenuEntryKind::entry, "tara", "Scan business card", false},
        {MenuEntryKind::separator, "", "", false},
        {MenuEntryKind::entry, "degistir", "Change company", false},
        {MenuEntryKind::check, "baslat", "Start at login", false},
        {MenuEntryKind::separator, "", "", false},
        {MenuEntryKind::entry, "cikis", "Quit Lumiveta", false},
    };
    EXPECT_EQ(tray_menu(english_texts, false), expected);
}

TEST(TrayMenu, TextsFollowTheChosenTableAndOnlyTheCheckEntryCarriesTheMark) {
    struct Case {
        const TextTable* texts;
        bool on;
        std::vector<std::string_view> labels;
    };
    const Case cases[] = {
        {&turkish_texts,
         true,
         {"Lumiveta'yı aç", "", "Mesai", "Masraf ekle", "Kartvizit tara", "", "Şirketi değiştir",
          "Oturum açılınca başlat", "", "Lumiveta'dan çık"}},
        {&english_texts,
         true,
         {"Open Lumiveta", "", "Attendance", "Add expense", "Scan business card", "",
          "Change company", "Start at login", "", "Quit Lumiveta"}},
        {&turkish_texts,
         false,
         {"Lumiveta'yı aç", "", "Mesai", "Masraf ekle", "Kartvizit tara", "", "Şirketi değiştir",
          "Oturum açılınca başlat", "", "Lumiveta'dan çık"}},
    };
    for (const auto& c : cases) {
        const auto menu = tray_menu(*c.texts, c.on);
        ASSERT_EQ(menu.size(), c.labels.size());
        for (std::size_t i = 0; i < menu.size(); ++i) {
            EXPECT_EQ(menu[i].text, c.labels[i]) << i;
            // Only the "baslat" check entry follows the mark; every other entry stays unmarked.
            EXPECT_EQ(menu[i].checked, c.on && menu[i].id == "baslat") << i;
        }
    }
}

TEST(TrayMenu, MarkAtStartIsTheAnswerOrOff) {
    const struct {
        Result<bool> answer;
        bool mark;
    } cases[] = {{on, true}, {off, false}, {failed, false}};
    for (const auto& c : cases) {
        Log log;
        ScriptedStartAtLogin facility(log);
        facility.answers = {c.answer};
        EXPECT_EQ(start_at_login_mark(facility), c.mark);
        EXPECT_EQ(log, Log{"ask"});
    }
}

TEST(TrayMenu, TheTrayIsBuiltWithTheMenuInTheUsersLanguageAndTheFacilitysMark) {
    struct Case {
        std::optional<std::string> language;
        Result<bool> answer;
        const TextTable* texts;
        bool mark;
    };
    const Case cases[] = {
        {"tr_TR.UTF-8", on, &turkish_texts, true}, {"TR", off, &turkish_texts, false},
        {"en_US.UTF-8", on, &english_texts, true}, {"de_DE.UTF-8", failed, &english_texts, false},
        {std::nullopt, on, &english_texts, true},  {"C", failed, &english_texts, false},
    };
    for (const auto& c : cases) {
        const std::string name = c.language.value_or("(none)");
        // Each case uses a fresh `Handler`, so no log lines or answers carry over between cases.
        Handler handler;
        handler.desktop.language = c.language;
        handler.start_at_login.answers = {c.answer};
        // The tray is expected to be built by the time the first load is over, and built exactly
        // once.
        first_launch(handler.desktop, handler.durum, {});
        ASSERT_TRUE(first_load_over(handler.desktop, handler.durum).ok()) << name;
        EXPECT_EQ(handler.desktop.trays_built, 1) << name;
        EXPECT_EQ(handler.desktop.tray_menu, tray_menu(*c.texts, c.mark)) << name;
        // The facility is asked once, and nothing is switched by building the menu.
        EXPECT_EQ(handler.log, Log{"ask"}) << name;
        EXPECT_TRUE(handler.desktop.tray_marks.empty()) << name;
    }
}

TEST(TrayMenu, Addresses) {
    EXPECT_EQ(shortcut_address("mesai"), "lumiveta://kisayol/mesai");
    EXPECT_EQ(shortcut_address("masraf"), "lumiveta://kisayol/masraf");
    EXPECT_EQ(shortcut_address("tara"), "lumiveta://kisayol/tara");
    for (const std::string_view other : {"ac", "degistir", "baslat", "cikis", "", "Mesai"}) {
        EXPECT_EQ(shortcut_address(other), std::nullopt) << other;
    }
    EXPECT_EQ(change_company_address(), "lvapp://localhost/index.html?degistir=1");
}

TEST(TrayMenu, StartAtLoginSwitchReadsTheStateBack) {
    struct Case {
        const char* name;
        Result<bool> before;
        std::optional<std::string> switch_error;
        Result<bool> after;
        Log steps;
        bool mark;
    };
    // Across these cases, the toggle asks, switches to the opposite of the answer (a failed
    // question counts as off, so it enables), then asks again. It returns the second answer, or,
    // when that fails, the state it switched to. For example, "refused off shows on": on, then
    // disable fails, then the answer is on, so the result is true.
    const Case cases[] = {
        {"on goes off", on, std::nullopt, off, {"ask", "disable", "ask"}, false},
        {"off goes on", off, std::nullopt, on, {"ask", "enable", "ask"}, true},
        {"a failed question counts as off",
         failed,
         std::nullopt,
         on,
         {"ask", "enable", "ask"},
         true},
        {"refused off shows on", on, "Read-only file system", on, {"ask", "disable", "ask"}, true},
        {"refused on shows off",
         off,
         "Read-only file system",
         off,
         {"ask", "enable", "ask"},
         false},
        {"unreadable after off: the target",
         on,
         std::nullopt,
         failed,
         {"ask", "disable", "ask"},
         false},
        {"unreadable after on: the target",
         off,
         std::nullopt,
         failed,
         {"ask", "enable", "ask"},
         true},
        {"everything fails",
         failed,
         "No space left on device",
         failed,
         {"ask", "enable", "ask"},
         true},
        {"the answer wins over the target",
         off,
         std::nullopt,
         off,
         {"ask", "enable", "ask"},
         false},
    };
    for (const auto& c : cases) {
        Log log;
        ScriptedStartAtLogin facility(log);
        // The queue holds the answer before the switch and the answer after it.
        facility.answers = {c.before, c.after};
        facility.switch_error = c.switch_error;
        EXPECT_EQ(toggle_start_at_login(facility), c.mark) << c.name;
        EXPECT_EQ(log, c.steps) << c.name;
    }
}

TEST(TrayMenuEvent, EachIdDoesItsOwnSteps) {
    struct Case {
        std::string_view id;
        Log steps;
    };
    const Case cases[] = {
        {"ac", {"forward"}},
        {"mesai", {"forward", delivery("lumiveta://kisayol/mesai")}},
        {"masraf", {"forward", delivery("lumiveta://kisayol/masraf")}},
        {"tara", {"forward", delivery("lumiveta://kisayol/tara")}},
        {"degistir", {"forward", "navigate lvapp://localhost/index.html?degistir=1"}},
        {"baslat", {"ask", "enable", "ask", "mark baslat on"}},
        {"cikis", {"end, quitting"}},
        // Ids are exact: anything else does nothing at all.
        {"", {}},
        {"AC", {}},
        {"Masraf", {}},
        {"kisayol", {}},
        {"baslat ", {}},
        {"cikis\n", {}},
        {"lumiveta://kisayol/masraf", {}},
    };
    for (const auto& c : cases) {
        Handler handler;
        // With answers off then on, "baslat" enables and marks the entry on; the other ids ask
        // nothing and leave the answers unused.
        handler.start_at_login.answers = {off, on};
        handler.choose(c.id);
        EXPECT_EQ(handler.log, c.steps) << c.id;
        // Only "cikis" sets quitting.
        EXPECT_EQ(handler.durum.quitting.load(), c.id == "cikis") << c.id;
        // No entry shows a notification, opens anything externally, or leaves a pending launch
        // address.
        EXPECT_TRUE(handler.desktop.notifications.empty()) << c.id;
        EXPECT_TRUE(handler.desktop.opened.empty()) << c.id;
        EXPECT_EQ(handler.durum.pending_launch_address.get(), std::nullopt) << c.id;
    }
}

TEST(TrayMenuEvent, StartAtLoginEntryTwiceGoesOffAndOnAgain) {
    Handler handler;
    // Four answers for two toggles: on, then disable, then off gives "mark off"; off, then enable,
    // then on gives "mark on".
    handler.start_at_login.answers = {on, off, off, on};
    handler.choose("baslat");
    handler.choose("baslat");
    EXPECT_EQ(handler.log, (Log{"ask", "disable", "ask", "mark baslat off", "ask", "enable", "ask",
                                "mark baslat on"}));
}

// No later entry clears quitting; "ac" still brings the window forward, and each "cikis" ends the
// loop again.
TEST(TrayMenuEvent, QuittingStaysSet) {
    Handler handler;
    handler.choose("cikis");
    handler.choose("ac");
    handler.choose("cikis");
    EXPECT_TRUE(handler.durum.quitting.load());
    EXPECT_EQ(handler.log, (Log{"end, quitting", "forward", "end, quitting"}));
}

} // namespace
} // namespace lv

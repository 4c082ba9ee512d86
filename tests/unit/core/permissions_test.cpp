/*
 * Checks the rules the shell applies when a web page asks for a device or data. decide_permission
 * and permission_state are pure functions of the kind, the requesting page, and any remembered
 * answer; permission_origin admits only certain https hosts. PermissionAnswers maps origin, then
 * kind, to a yes or no and is stored as JSON in a file in the data folder. The PermissionSteps
 * tests drive the stateful path through a Durum and a FakeDesktop: permission_requested, then
 * permission_frames_checked, then the dialog and permission_answered. Those answers outlast a
 * fresh Durum until forget_permission_answers deletes the file.
 */
#include "core/permissions.hpp"

#include "fake_desktop.hpp"

#include <gtest/gtest.h>
#include <set>

namespace lv {
namespace {

using K = PermissionKind;
using D = PermissionDecision;

// Twelve kinds in all. asked_kinds is the same list without website_data_access and media_plugins,
// which the tests expect to be refused even on an admitted page.
constexpr K every_kind[] = {
    K::microphone,       K::camera,        K::camera_and_microphone, K::screen,
    K::location,         K::notifications, K::clipboard_read,        K::device_info,
    K::media_key_system, K::pointer_lock,  K::website_data_access,   K::media_plugins};
constexpr K asked_kinds[] = {K::microphone,     K::camera,      K::camera_and_microphone,
                             K::screen,         K::location,    K::notifications,
                             K::clipboard_read, K::device_info, K::media_key_system,
                             K::pointer_lock};

// An admitted https page with a path and a query. Its origin is expected to shrink to scheme and
// host only.
const std::string company = "https://acme.kelmar.example/ana?x=1";

// Every page that may never be asked for anything, whatever the stored answer.
TEST(PermissionDecision, PagesThatAreNeverAskedAreRefused) {
    // A requester is {address, flag}. The cases with false show that a false flag is refused even
    // on the company page.
    struct Case {
        const char* name;
        PermissionRequester requester;
    };
    // Among these, a non-default port, user info before the host, and a host that merely contains
    // an admitted name are all refused. A plain substring match on the host would therefore not
    // pass.
    const Case cases[] = {
        {"a foreign or sandboxed frame in a company page", {company, false}},
        {"the start page", {"lvapp://localhost/index.html", true}},
        {"plain http of a company host", {"http://acme.kelmar.example/", true}},
        {"plain http of a test host", {"http://dev.local:8080/", true}},
        {"an outside site", {"https://example.com/", true}},
        {"a look-alike host", {"https://kelmar.example.evil.test/", true}},
        {"a company host on another port", {"https://acme.kelmar.example:8443/", true}},
        {"credentials in the address", {"https://u@acme.kelmar.example/", true}},
        {"about:blank", {"about:blank", true}},
        {"a blob address", {"blob:https://acme.kelmar.example/1", true}},
        {"a data address", {"data:text/html,x", true}},
        {"nothing shown yet", {"", true}},
    };
    // Every case is tried with every kind and with no answer, a remembered yes, and a remembered
    // no. So a stored yes never lifts a refusal for these pages.
    for (const auto& c : cases) {
        for (const K kind : every_kind) {
            for (const auto remembered :
                 {std::optional<bool>{}, std::optional<bool>{true}, std::optional<bool>{false}}) {
                EXPECT_EQ(decide_permission(kind, c.requester, remembered), D::deny)
                    << c.name << ", " << permission_kind_name(kind) << ", "
                    << ::testing::PrintToString(remembered);
            }
        }
    }
}

TEST(PermissionDecision, TheCompanyPageIsAskedOnceThenItsAnswerStands) {
    struct Case {
        std::optional<bool> remembered;
        D expected;
    };
    // No remembered answer leads to a dialog. A remembered answer is used as it is, without asking
    // again.
    const Case cases[] = {{std::nullopt, D::ask}, {true, D::allow}, {false, D::deny}};
    // Three admitted pages: a subdomain with a path and query, the bare domain, and a host under a
    // second domain.
    for (const std::string& page : {company, std::string("https://kelmar.example/"),
                                    std::string("https://merkez.lumiveta.example/")}) {
        for (const K kind : asked_kinds) {
            for (const auto& c : cases) {
                EXPECT_EQ(decide_permission(kind, {page, true}, c.remembered), c.expected)
                    << page << ", " << permission_kind_name(kind);
            }
        }
    }
}

TEST(PermissionDecision, KindsThatNoPageOfItsOwnAsksForAreRefusedEvenWhenRemembered) {
    // These two kinds are refused on an admitted page even when a yes is remembered.
    for (const K kind : {K::website_data_access, K::media_plugins}) {
        for (const auto remembered :
             {std::optional<bool>{}, std::optional<bool>{true}, std::optional<bool>{false}}) {
            EXPECT_EQ(decide_permission(kind, {company, true}, remembered), D::deny)
                << permission_kind_name(kind);
        }
    }
}

TEST(PermissionState, APageLearnsWhatItsRequestWouldGetAndAnotherOriginOnlyARefusal) {
    using S = PermissionState;
    const std::string own = "https://acme.kelmar.example";
    struct Case {
        const char* name;
        std::string page;
        std::string querying;
        std::optional<bool> remembered;
        S expected;
        // Defaults to true, so only the two cases that pass false test a page holding a foreign
        // frame.
        bool only_own_frames = true;
    };
    // Outcomes for this page: no answer gives prompt, yes gives granted, no gives denied. A
    // querying origin other than the page's own, including the string "null", is denied whatever
    // is remembered.
    const Case cases[] = {
        {"not yet asked", company, own, std::nullopt, S::prompt},
        {"allowed", company, own, true, S::granted},
        {"refused", company, own, false, S::denied},
        {"a frame of another site", company, "https://evil.test", true, S::denied},
        {"a sandboxed frame", company, "null", true, S::denied},
        // The engine names the top page's origin for its frames' queries too.
        {"allowed, a foreign frame in the page", company, own, true, S::denied, false},
        {"not yet asked, a foreign frame in the page", company, own, std::nullopt, S::denied,
         false},
        {"the start page", "lvapp://localhost/index.html", "lvapp://localhost", std::nullopt,
         S::denied},
        {"plain http", "http://acme.kelmar.example/", "http://acme.kelmar.example", true,
         S::denied},
    };
    // The two frame cases query with the page's own origin. There, only the false flag turns the
    // result into denied.
    for (const auto& c : cases) {
        EXPECT_EQ(
            permission_state(K::location, {c.page, c.only_own_frames}, c.querying, c.remembered),
            c.expected)
            << c.name;
    }
    // website_data_access reports denied even with a remembered yes, as decide_permission refuses
    // it.
    EXPECT_EQ(permission_state(K::website_data_access, {company, true}, own, true), S::denied);
}

TEST(PermissionState, TheQueryNamesOfTheKindsThePageCanAskFor) {
    // Only exact lower-case names map to a kind. "clipboard-read" maps to none even though
    // clipboard_read is a kind.
    const std::pair<const char*, std::optional<K>> cases[] = {
        {"camera", K::camera},
        {"microphone", K::microphone},
        {"geolocation", K::location},
        {"notifications", K::notifications},
        {"clipboard-read", std::nullopt}, // the engine has no such query
        {"location", std::nullopt},
        {"Geolocation", std::nullopt},
        {"push", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(permission_kind_from_query_name(name), kind) << name;
    }
}

TEST(PermissionOrigin, OnlyAdmittedHttpsPagesHaveOne) {
    // The host is lower-cased and the default port 443 dropped. Any other port, plain http, the
    // start page, an outside host or unparsable text give no origin.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {company, "https://acme.kelmar.example"},
        {"https://ACME.kelmar.example:443/", "https://acme.kelmar.example"},
        {"https://acme.kelmar.example:8443/", std::nullopt},
        {"http://acme.kelmar.example/", std::nullopt},
        {"lvapp://localhost/index.html", std::nullopt},
        {"https://example.com/", std::nullopt},
        {"not an address", std::nullopt},
    };
    for (const auto& [page, origin] : cases) {
        EXPECT_EQ(permission_origin(page), origin) << page;
    }
}

// Names must be non-empty, distinct, and read back to the same kind. Lookup is case-sensitive, and
// an empty name finds nothing.
TEST(PermissionKindNames, EveryKindHasItsOwnNameThatReadsBack) {
    std::set<std::string_view> names;
    for (const K kind : every_kind) {
        const std::string_view name = permission_kind_name(kind);
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(permission_kind_from_name(name), kind) << name;
    }
    EXPECT_EQ(permission_kind_from_name("Camera"), std::nullopt);
    EXPECT_EQ(permission_kind_from_name(""), std::nullopt);
}

TEST(PermissionAnswers, WhatIsWrittenReadsBack) {
    PermissionAnswers answers;
    answers["https://acme.kelmar.example"][K::camera] = true;
    answers["https://acme.kelmar.example"][K::location] = false;
    answers["https://b.kelmar.example"][K::notifications] = true;
    // Writing then reading must give back an equal map. remembered_answer gives nullopt both for a
    // kind missing under a known origin and for an unknown origin.
    EXPECT_EQ(permission_answers_from_json(permission_answers_to_json(answers)), answers);
    EXPECT_EQ(remembered_answer(answers, "https://acme.kelmar.example", K::camera), true);
    EXPECT_EQ(remembered_answer(answers, "https://acme.kelmar.example", K::location), false);
    EXPECT_EQ(remembered_answer(answers, "https://acme.kelmar.example", K::microphone),
              std::nullopt);
    EXPECT_EQ(remembered_answer(answers, "https://b.kelmar.example", K::camera), std::nullopt);
    EXPECT_EQ(remembered_answer(answers, "https://c.kelmar.example", K::camera), std::nullopt);
}

TEST(PermissionAnswers, ABrokenOrHostileFileGivesOnlyWhatTheShellItselfWouldWrite) {
    struct Case {
        const char* name;
        const char* text;
        PermissionAnswers expected;
    };
    const PermissionAnswers none;
    const PermissionAnswers camera{{"https://acme.kelmar.example", {{K::camera, true}}}};
    // Loading checks entry by entry. Non-bool values, unknown kind names, keys that are addresses
    // or not in lower case, and origins that permission_origin would not give are all dropped. In
    // the last case "location": 0 and the outside origin fall away, while the camera answer beside
    // them is kept.
    const Case cases[] = {
        {"empty", "", none},
        {"cut off", R"({"https://acme.kelmar.example": {"camera": tr)", none},
        {"not an object", R"(["https://acme.kelmar.example"])", none},
        {"a string per origin", R"({"https://acme.kelmar.example": "camera"})", none},
        {"answers that are not yes or no",
         R"({"https://acme.kelmar.example": {"camera": 1, "location": "true", "screen": null}})",
         none},
        {"unknown kind", R"({"https://acme.kelmar.example": {"everything": true}})", none},
        {"outside origin", R"({"https://example.com": {"camera": true}})", none},
        {"start page", R"({"lvapp://localhost": {"camera": true}})", none},
        {"plain http", R"({"http://acme.kelmar.example": {"camera": true}})", none},
        {"an address, not an origin", R"({"https://acme.kelmar.example/x": {"camera": true}})",
         none},
        {"upper case origin", R"({"https://ACME.kelmar.example": {"camera": true}})", none},
        {"good beside bad",
         R"({"https://acme.kelmar.example": {"camera": true, "location": 0},
             "https://example.com": {"camera": true}})",
         camera},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(permission_answers_from_json(c.text), c.expected) << c.name;
    }
    // A good answer padded past the bound is not read at all.
    std::string oversized = R"({"https://acme.kelmar.example": {"camera": true}})";
    EXPECT_EQ(permission_answers_from_json(oversized), camera);
    // Adding max_permission_file_size spaces puts the text past the bound whatever the bound is.
    // The file is then ignored even though its JSON is still valid.
    oversized.append(max_permission_file_size, ' ');
    EXPECT_EQ(permission_answers_from_json(oversized), none) << "oversized";
}

TEST(PermissionQuestion, NamesTheHostAsGivenInEachLanguage) {
    // For both tables and every kind, the question begins with the host text as given, markup
    // included, then a space. No "{host}" placeholder may remain.
    for (const TextTable* texts : {&english_texts, &turkish_texts}) {
        for (const K kind : every_kind) {
            const std::string question =
                permission_question(*texts, kind, "<b>acme.kelmar.example</b>");
            EXPECT_EQ(question.rfind("<b>acme.kelmar.example</b> ", 0), 0u) << question;
            EXPECT_EQ(question.find("{host}"), std::string::npos) << question;
        }
    }
    EXPECT_EQ(permission_question(english_texts, K::camera, "acme.kelmar.example"),
              "acme.kelmar.example wants to use your camera.");
    EXPECT_EQ(permission_question(turkish_texts, K::location, "acme.kelmar.example"),
              "acme.kelmar.example konumunuzu öğrenmek istiyor.");
    EXPECT_EQ(turkish_texts[Text::permission_allow], "İzin ver");
    EXPECT_EQ(turkish_texts[Text::permission_deny], "İzin verme");
    EXPECT_EQ(english_texts[Text::permission_allow], "Allow");
    EXPECT_EQ(english_texts[Text::permission_deny], "Don't allow");
}

TEST(ForgetPermissions, TheFileGoesAndEveryPageIsAskedAgain) {
    testing::FakeDesktop desktop;
    desktop.folder = "/home/u/.local/share/com.kelmar.lumiveta";
    // The answers file sits directly in the data folder, under permission_file_name.
    const auto file = *desktop.folder / permission_file_name;
    desktop.files[file] = {FileKind::regular,
                           R"({"https://acme.kelmar.example": {"camera": true}})"};
    Durum durum;
    forget_permission_answers(desktop, durum);
    // The file is gone and nothing is reported.
    EXPECT_EQ(desktop.look_at(file), FileKind::missing);
    EXPECT_TRUE(desktop.reports.empty());
    forget_permission_answers(desktop, durum); // nothing left to forget is no error
    EXPECT_TRUE(desktop.reports.empty());
}

// A request's road through the core: refused at once, a look at the frames, then the dialog
// or a remembered answer.
TEST(PermissionSteps, EachRequestIsRefusedCheckedOrAskedAsItsPageAllows) {
    testing::FakeDesktop desktop;
    desktop.folder = "/home/u/.local/share/com.kelmar.lumiveta";
    Durum durum;
    constexpr const char* page = "https://acme.kelmar.example/pano";
    using K = PermissionStepKind;
    struct Case {
        std::optional<PermissionKind> kind;
        const char* address;
        K step;
    };
    // The first step refuses at once a request with no kind, the two never-granted kinds, the
    // start page and an outside host. An admitted page with an askable kind is not yet decided and
    // moves on to check_frames.
    const Case at_once[] = {
        {std::nullopt, page, K::deny},
        {PermissionKind::website_data_access, page, K::deny},
        {PermissionKind::media_plugins, page, K::deny},
        {PermissionKind::camera, "lvapp://localhost/index.html", K::deny},
        {PermissionKind::camera, "https://elsewhere.example/", K::deny},
        {PermissionKind::camera, page, K::check_frames},
        {PermissionKind::location, page, K::check_frames},
    };
    for (const auto& c : at_once) {
        EXPECT_EQ(permission_requested(desktop, durum, c.kind, c.address).kind, c.step)
            << c.address;
    }
    // The frame check's last argument decides it: false refuses, true opens a dialog. The dialog
    // names the host and uses the English deny label.
    EXPECT_EQ(permission_frames_checked(desktop, durum, PermissionKind::camera, page, false).kind,
              K::deny);
    const PermissionStep asked =
        permission_frames_checked(desktop, durum, PermissionKind::camera, page, true);
    EXPECT_EQ(asked.kind, K::ask);
    EXPECT_NE(asked.dialog.question.find("acme.kelmar.example"), std::string::npos);
    EXPECT_EQ(asked.dialog.deny, english_texts[Text::permission_deny]);
    EXPECT_FALSE(permission_question_holds_page(durum)) << "a camera dialog holds nothing";
}

TEST(PermissionSteps, AClipboardReadIsDecidedByTheFramesSeenAndHoldsThePageWhileAsked) {
    testing::FakeDesktop desktop;
    desktop.folder = "/home/u/.local/share/com.kelmar.lumiveta";
    Durum durum;
    constexpr const char* page = "https://acme.kelmar.example/pano";
    const auto clipboard = PermissionKind::clipboard_read;
    // After frame_loaded the clipboard read is refused. After page_committed the same request goes
    // straight to ask, without a check_frames step.
    frame_loaded(durum);
    EXPECT_EQ(permission_requested(desktop, durum, clipboard, page).kind, PermissionStepKind::deny);
    page_committed(durum);
    EXPECT_EQ(permission_requested(desktop, durum, clipboard, page).kind, PermissionStepKind::ask);
    EXPECT_TRUE(permission_question_holds_page(durum));
    // A dismissed dialog returns false and releases the page it was holding.
    EXPECT_FALSE(permission_answered(desktop, durum, clipboard, page, DialogAnswer::dismissed));
    EXPECT_FALSE(permission_question_holds_page(durum));
}

TEST(PermissionSteps, AnAnswerStandsForTheRunAndAfterARestartAndIsForgottenOnRequest) {
    testing::FakeDesktop desktop;
    desktop.folder = "/home/u/.local/share/com.kelmar.lumiveta";
    constexpr const char* page = "https://acme.kelmar.example/pano";
    const auto ask = [&](Durum& durum, PermissionKind kind) {
        return permission_frames_checked(desktop, durum, kind, page, true).kind;
    };
    Durum durum;
    EXPECT_EQ(ask(durum, PermissionKind::notifications), PermissionStepKind::ask);
    // Without a yes a page's web notification is not shown.
    web_notification_sent(desktop, durum, page, "Yeni", std::nullopt);
    EXPECT_TRUE(desktop.notifications.empty());
    // permission_answered returns true for allowed. From then on the kind is allowed without a
    // dialog, and the page's notification reaches the desktop with its title and body.
    EXPECT_TRUE(permission_answered(desktop, durum, PermissionKind::notifications, page,
                                    DialogAnswer::allowed));
    EXPECT_EQ(ask(durum, PermissionKind::notifications), PermissionStepKind::allow);
    web_notification_sent(desktop, durum, page, "Yeni", "gövde");
    EXPECT_EQ(desktop.notifications,
              std::vector{testing::Notification("Yeni", std::string("gövde"))});
    EXPECT_EQ(ask(durum, PermissionKind::camera), PermissionStepKind::ask);
    // A refusal returns false and is remembered as deny. A dismissal leaves nothing remembered, so
    // location is asked again.
    EXPECT_FALSE(
        permission_answered(desktop, durum, PermissionKind::camera, page, DialogAnswer::refused));
    EXPECT_EQ(ask(durum, PermissionKind::camera), PermissionStepKind::deny);
    EXPECT_EQ(ask(durum, PermissionKind::location), PermissionStepKind::ask);
    permission_answered(desktop, durum, PermissionKind::location, page, DialogAnswer::dismissed);
    EXPECT_EQ(ask(durum, PermissionKind::location), PermissionStepKind::ask);

    Durum restarted; // reads what the first run kept
    EXPECT_EQ(ask(restarted, PermissionKind::notifications), PermissionStepKind::allow);
    EXPECT_EQ(ask(restarted, PermissionKind::camera), PermissionStepKind::deny);
    // A remembered no makes a query from the page report denied.
    EXPECT_EQ(permission_queried(desktop, restarted, PermissionKind::camera, page, true, page),
              PermissionState::denied);
    forget_permission_answers(desktop, restarted);
    // Forgetting also clears the answers this Durum has already read, not only the file.
    EXPECT_EQ(ask(restarted, PermissionKind::notifications), PermissionStepKind::ask);
}

TEST(ForgetPermissions, AFileThatCannotBeRemovedIsReported) {
    testing::FakeDesktop desktop;
    desktop.folder = "/home/u/.local/share/com.kelmar.lumiveta";
    const auto file = *desktop.folder / permission_file_name;
    desktop.files[file] = {FileKind::regular, "{}"};
    // Makes removing the file fail with this message, which must end up in exactly one report.
    desktop.unremovable_files[file] = "Permission denied";
    Durum durum;
    forget_permission_answers(desktop, durum);
    EXPECT_EQ(desktop.reports, std::vector<std::string>{"the permission answers could not be "
                                                        "forgotten: Permission denied"});
    desktop.folder.reset();
    desktop.reports.clear();
    // With no data folder there is nothing to remove and nothing to report.
    forget_permission_answers(desktop, durum); // no data folder, nothing to forget
    EXPECT_TRUE(desktop.reports.empty());
}

} // namespace
} // namespace lv

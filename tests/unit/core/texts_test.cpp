/*
 * Checks the two text tables and how a language setting picks one of them. In the cases, Turkish
 * is chosen when the language part is "tr" in any letter case, with or without a region or an
 * encoding after it, and English is chosen for everything else, including no language at all. It
 * also checks that every text is filled in both tables with matching placeholders, and that the
 * notices quote the quit entry in their own language. Two tests compare the tables with outside
 * files: the desktop entry template, and a JSON table of cases shared with the start page's script
 * tests.
 */
#include "core/texts.hpp"
#include "lumiveta/build_settings.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lv {
namespace {

// The expected table is compared by address, so it must be the very object `english_texts` or
// `turkish_texts` and not an equal copy.
struct Case {
    std::optional<std::string_view> language;
    const TextTable* expected;
};

TEST(Texts, FirstPreferredLanguageChoosesTheTable) {
    const Case cases[] = {
        {"tr_TR.UTF-8", &turkish_texts}, {"tr-TR", &turkish_texts},
        {"TR", &turkish_texts},          {"tR_cy", &turkish_texts},
        {"tr", &turkish_texts},          {"en_GB.UTF-8", &english_texts},
        {"de_DE", &english_texts},       {"C", &english_texts},
        {"t", &english_texts},           {"", &english_texts},
        {std::nullopt, &english_texts},  {"ttr", &english_texts},
    };
    for (const auto& c : cases) {
        // Comparing addresses works because `choose_texts` returns a reference to one of the two
        // tables.
        EXPECT_EQ(&choose_texts(c.language), c.expected) << c.language.value_or("<none>");
    }
}

TEST(Texts, NoticeQuotesTheQuitEntryOfItsOwnLanguage) {
    for (const TextTable* table : {&english_texts, &turkish_texts}) {
        // Wraps the quit label in double quotes, e.g. `"Quit Lumiveta"`, so only a quoted mention
        // of that exact label satisfies the checks below.
        const std::string quoted = "\"" + std::string((*table)[Text::tray_quit]) + "\"";
        EXPECT_NE((*table)[Text::background_notice].find(quoted), std::string_view::npos);
        EXPECT_NE((*table)[Text::background_notice_without_tray].find(quoted),
                  std::string_view::npos);
    }
}

TEST(Texts, NoticeWithoutATrayPromisesNoIconMenu) {
    // Only the English word "icon" and the Turkish word "simge" are searched for, since a notice
    // shown without a tray must not send the user to an icon's menu.
    EXPECT_EQ(english_texts[Text::background_notice_without_tray].find("icon"),
              std::string_view::npos);
    EXPECT_EQ(turkish_texts[Text::background_notice_without_tray].find("simge"),
              std::string_view::npos);
}

// Every text is written in both languages, in each its own (the product's name, which is
// not translated, aside), with the same places for what is filled in.
TEST(Texts, EveryTextIsWrittenInBothLanguagesWithTheSamePlaceholders) {
    // Each search restarts one character past the last hit, so overlapping hits would count too;
    // "{} and {}" gives 2.
    const auto count = [](std::string_view text, std::string_view placeholder) {
        std::size_t found = 0;
        for (auto at = text.find(placeholder); at != std::string_view::npos;
             at = text.find(placeholder, at + 1)) {
            ++found;
        }
        return found;
    };
    // Walks every index below `text_count` and casts it to `Text`, so the enum must number its
    // texts densely from zero.
    for (std::size_t i = 0; i < text_count; ++i) {
        const Text text = static_cast<Text>(i);
        const std::string_view english = english_texts[text];
        const std::string_view turkish = turkish_texts[text];
        EXPECT_FALSE(english.empty()) << i;
        EXPECT_FALSE(turkish.empty()) << i;
        // The product name is not translated, so a text equal to it is exempt from the must-differ
        // check.
        if (english != settings::product_name) {
            EXPECT_NE(english, turkish) << i;
        }
        // Each placeholder must occur equally often in both languages, so the same arguments fill
        // either table.
        for (const std::string_view placeholder : {"{}", "{host}"}) {
            EXPECT_EQ(count(english, placeholder), count(turkish, placeholder))
                << i << " " << placeholder;
        }
    }
}

// The launcher's actions are the way back and out without a tray: their names are the tray's.
TEST(Texts, LauncherActionsCarryTheTrayTexts) {
    // A missing template reads as an empty text, so the searches below fail instead of crashing.
    std::ifstream in(std::string(LV_SOURCE_DIR) + "/packaging/lumiveta.desktop.in");
    std::stringstream entry;
    entry << in.rdbuf();
    for (const auto& [action, text] :
         {std::pair{"ac", Text::tray_open}, std::pair{"mesai", Text::tray_attendance},
          std::pair{"masraf", Text::tray_expense}, std::pair{"tara", Text::tray_scan_card},
          std::pair{"degistir", Text::tray_change_company}, std::pair{"cikis", Text::tray_quit}}) {
        // The group header, the English `Name` line and the Turkish `Name[tr]` line must follow
        // one another in exactly this order.
        const std::string group = "[Desktop Action " + std::string(action) + "]\n";
        const std::string names = "Name=" + std::string(english_texts[text]) +
                                  "\nName[tr]=" + std::string(turkish_texts[text]) + "\n";
        EXPECT_NE(entry.str().find(group + names), std::string::npos) << action;
        // Fixes the list and the order of the actions; it sits inside the loop, so it is checked
        // once per action.
        EXPECT_NE(entry.str().find("Actions=ac;mesai;masraf;tara;degistir;cikis;\n"),
                  std::string::npos);
    }
}

// The native side's cases of the language table shared with the start page's script tests.
TEST(Texts, SharedLanguageCases) {
    std::ifstream in(std::string(LV_SOURCE_DIR) + "/tests/data/languages.json");
    std::stringstream text;
    text << in.rdbuf();
    // Stops here, naming the file, when it could not be read, before `parse` would throw on empty
    // input.
    ASSERT_FALSE(text.str().empty()) << "tests/data/languages.json";
    const auto table = nlohmann::json::parse(text.str());
    ASSERT_TRUE(table.at("cases").is_array());
    for (const auto& c : table.at("cases")) {
        // A case without a language: the system names none.
        const auto language = c.contains("language")
                                  ? std::optional<std::string>(c["language"].get<std::string>())
                                  : std::nullopt;
        const std::string native = c.at("native").get<std::string>();
        // Only "tr" and "en" are valid expectations; any other value stops the test instead of
        // being compared.
        ASSERT_TRUE(native == "tr" || native == "en") << native;
        // The case's `note` appears only in the failure message.
        EXPECT_EQ(choose_language(language), native == "tr" ? Language::turkish : Language::english)
            << language.value_or("<none>") << ": " << c.at("note").get<std::string>();
    }
}

} // namespace
} // namespace lv

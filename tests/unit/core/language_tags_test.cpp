#include "core/language_tags.hpp"
#include "core/texts.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

std::vector<std::string> tags(std::vector<std::string_view> names) {
    return language_tags(names);
}

TEST(LanguageTags, LocaleNamesBecomeTagsInOrderWithoutDuplicates) {
    struct Case {
        std::vector<std::string_view> names;
        std::vector<std::string> expected;
    };
    // The names as the system lists them: each preference with its shorter forms, then "C".
    const Case cases[] = {
        {{"tr_TR.UTF-8", "tr_TR", "tr.UTF-8", "tr", "C"}, {"tr-TR", "tr"}},
        {{"en_GB", "en", "tr", "C"}, {"en-GB", "en", "tr"}},
        {{"de_AT.ISO-8859-1@euro", "de_AT", "de", "C"}, {"de-AT", "de"}},
        {{"sr_RS@latin", "sr_RS", "sr@latin", "sr", "C"}, {"sr-RS", "sr"}},
        {{"es_419.UTF-8", "es", "C"}, {"es-419", "es"}},
        {{"TR_tr"}, {"tr-TR"}},
        {{"fil_PH"}, {"fil-PH"}},
        // A territory that is no region keeps the language alone.
        {{"en_XYZW.UTF-8", "en"}, {"en"}},
        // No language at all: the shell's texts are English, and so is the engine.
        {{"C.UTF-8", "C"}, {"en"}},
        {{"POSIX"}, {"en"}},
        {{"C", "tr_TR", "tr"}, {"en", "tr-TR", "tr"}},
        {{}, {"en"}},
        {{""}, {"en"}},
        {{"1_TR", "tr"}, {"en", "tr"}},
        {{"t"}, {"en"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tags(c.names), c.expected) << (c.names.empty() ? "(none)" : c.names[0]);
    }
}

// The page chooses Turkish by the first two letters of the first tag, the shell by the first
// two letters of the first name: both must agree.
TEST(LanguageTags, FirstTagSpeaksTheLanguageOfTheShellsTexts) {
    const std::vector<std::vector<std::string_view>> preferences = {
        {"tr_TR.UTF-8", "tr", "C"}, {"tr", "C"},      {"tr_CY"}, {"en_US.UTF-8", "en", "tr"},
        {"de_DE", "de", "tr"},      {"C.UTF-8", "C"}, {"POSIX"}, {"C", "tr"},
    };
    for (const auto& names : preferences) {
        const bool shell_turkish = &choose_texts(names[0]) == &turkish_texts;
        const std::string first = language_tags(names).front();
        EXPECT_EQ(first.starts_with("tr"), shell_turkish) << names[0];
    }
}

} // namespace
} // namespace lv

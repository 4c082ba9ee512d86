#include "core/spelling.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

TEST(Spelling, PreferredLanguagesTakeTheirInstalledDictionaries) {
    struct Case {
        std::vector<std::string> preferred;
        std::vector<std::string> installed;
        std::vector<std::string> chosen;
    };
    const std::vector<std::string> debian = {"en_US", "tr_TR"};
    const Case cases[] = {
        {{"tr-TR", "tr"}, debian, {"tr_TR"}},
        {{"en-US", "en", "tr"}, debian, {"en_US", "tr_TR"}},
        {{"tr-TR", "tr", "en"}, debian, {"tr_TR", "en_US"}},
        // No locale: the shell speaks English.
        {{"en"}, debian, {"en_US"}},
        // A region without its own dictionary takes another of its language.
        {{"en-GB", "en"}, debian, {"en_US"}},
        {{"en-GB", "en"}, {"en_AU", "en_GB", "en_US"}, {"en_GB"}},
        {{"tr-CY"}, debian, {"tr_TR"}},
        // A bare language: the dictionary of the language alone, then of its own country,
        // then the first of the language.
        {{"de"}, {"de_AT", "de_CH", "de_DE"}, {"de_DE"}},
        {{"de"}, {"de", "de_DE"}, {"de"}},
        {{"de"}, {"de_AT_frami", "de_CH"}, {"de_AT_frami"}},
        {{"es-419", "es"}, {"es_419", "es_ES"}, {"es_419"}},
        // A language is never taken for one that merely starts like it.
        {{"fi"}, {"fil_PH"}, {}},
        {{"sr-RS"}, {"sr_Latn_RS"}, {"sr_Latn_RS"}},
        // Languages without a dictionary are left out; none at all leaves it off.
        {{"de-DE", "de", "tr"}, debian, {"tr_TR"}},
        {{"ja-JP", "ja"}, debian, {}},
        {{"tr-TR"}, {}, {}},
        {{}, debian, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spelling_languages(c.preferred, c.installed), c.chosen)
            << (c.preferred.empty() ? "(none)" : c.preferred[0]) << " among " << c.installed.size();
    }
}

} // namespace
} // namespace lv

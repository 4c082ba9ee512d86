#include "core/find_in_page.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

TEST(FindInPage, TheBarSaysHowManyMatches) {
    struct Case {
        unsigned count;
        const char* english;
        const char* turkish;
    };
    const Case cases[] = {
        {0, "No match", "Eşleşme yok"},
        {1, "1 match", "1 eşleşme"},
        {3, "3 matches", "3 eşleşme"},
        {1000, "1000 matches", "1000 eşleşme"},
        {1001, "More than 1000 matches", "1000 eşleşmeden fazla"},
        {4294967295U, "More than 1000 matches", "1000 eşleşmeden fazla"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(match_count_text(english_texts, c.count), c.english) << c.count;
        EXPECT_EQ(match_count_text(turkish_texts, c.count), c.turkish) << c.count;
    }
}

TEST(FindInPage, EveryNumberedTextHasAPlaceForTheNumber) {
    for (const TextTable* table : {&english_texts, &turkish_texts}) {
        for (const Text t : {Text::find_matches, Text::find_more_matches}) {
            EXPECT_NE((*table)[t].find("{}"), std::string_view::npos);
        }
    }
}

} // namespace
} // namespace lv

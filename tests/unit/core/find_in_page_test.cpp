#include "core/find_in_page.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string_view>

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

TEST(FindInPage, WhatEachKeyDoesToTheBar) {
    using A = WindowAction;
    using S = FindStep;
    struct Case {
        A action;
        bool exists;
        bool open;
        S step;
    };
    const Case cases[] = {
        // Ctrl+F opens the bar and selects its text, made or not, open or not.
        {A::find, false, false, S::open_and_select},
        {A::find, true, false, S::open_and_select},
        {A::find, true, true, S::open_and_select},
        // F3 and Enter step through an open bar's matches; a closed or new bar has no search
        // left in the engine, so it opens and searches again.
        {A::find_next, false, false, S::open_and_search},
        {A::find_previous, false, false, S::open_and_search},
        {A::find_next, true, false, S::open_and_search},
        {A::find_previous, true, false, S::open_and_search},
        {A::find_next, true, true, S::next},
        {A::find_previous, true, true, S::previous},
        // Escape closes a bar that was made, and makes none.
        {A::find_close, false, false, S::nothing},
        {A::find_close, true, false, S::close},
        {A::find_close, true, true, S::close},
        // Other actions are not the bar's.
        {A::none, true, true, S::nothing},
        {A::zoom_in, true, true, S::nothing},
        {A::reload, false, false, S::nothing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_bar_key(c.action, c.exists, c.open), c.step)
            << static_cast<int>(c.action) << " " << c.exists << c.open;
    }
}

TEST(FindInPage, NextAndPreviousStepOnlyThroughTheEntrysOwnSearch) {
    using M = FindMove;
    struct Case {
        std::string_view text;
        std::optional<std::string_view> searched;
        M move;
        bool forward;
    };
    const Case cases[] = {
        {"", std::nullopt, M::nothing, true},
        {"", "kelmar", M::nothing, false},
        {"", "", M::nothing, true},
        // The bar was closed (the engine's search ended) or the text changed since.
        {"kelmar", std::nullopt, M::search, true},
        {"kelmar", std::nullopt, M::search, false},
        {"kelmar", "", M::search, true},
        {"kelmar", "kelma", M::search, true},
        {"Kelmar", "kelmar", M::search, false},
        {"kelmar", "kelmar", M::search_next, true},
        {"kelmar", "kelmar", M::search_previous, false},
        {"şirket", "şirket", M::search_next, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_move(c.forward, c.text, c.searched), c.move)
            << c.forward << " '" << c.text << "' '" << c.searched.value_or("(none)") << "'";
    }
}

} // namespace
} // namespace lv

/*
 * Checks how raw input maps to window actions. key_action takes a keysym, the held modifiers and
 * where focus is; button_action takes a mouse button number and modifiers; scroll_action takes the
 * wheel's vertical delta and modifiers. Each returns WindowAction::none when the input belongs to
 * the page or the desktop. These tables therefore fix both which combinations the shell takes and
 * which it leaves alone.
 */
#include "core/shortcuts.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

// Flags not named here stay false, so each constant is exactly the combination its name lists.
constexpr Modifiers none{};
constexpr Modifiers ctrl{.control = true};
constexpr Modifiers ctrl_shift{.control = true, .shift = true};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers ctrl_alt{.control = true, .alt = true};
constexpr Modifiers super_ctrl{.control = true, .super = true};

using A = WindowAction;

TEST(Shortcuts, KeysOfThePage) {
    struct Case {
        const char* name;
        std::uint32_t keysym;
        Modifiers modifiers;
        WindowAction expected;
    };
    // The case names state each keysym. Plus with or without Shift, equals and keypad plus all
    // zoom in. A letter works in either case with Ctrl alone, but with Shift only R has an action
    // and F and P go to the page. Alt beside Ctrl, or Super with anything, leaves the key alone.
    const Case cases[] = {
        {"Ctrl+plus", 0x2b, ctrl, A::zoom_in},
        {"Ctrl+Shift+plus (US layout)", 0x2b, ctrl_shift, A::zoom_in},
        {"Ctrl+equals", 0x3d, ctrl, A::zoom_in},
        {"Ctrl+keypad plus", 0xffab, ctrl, A::zoom_in},
        {"Ctrl+minus", 0x2d, ctrl, A::zoom_out},
        {"Ctrl+Shift+minus", 0x5f, ctrl_shift, A::zoom_out},
        {"Ctrl+keypad minus", 0xffad, ctrl, A::zoom_out},
        {"Ctrl+0", 0x30, ctrl, A::zoom_reset},
        {"Ctrl+keypad 0", 0xffb0, ctrl, A::zoom_reset},
        {"Ctrl+F", 0x66, ctrl, A::find},
        {"Ctrl+F with Caps Lock", 0x46, ctrl, A::find},
        {"Ctrl+Shift+F is the page's", 0x46, ctrl_shift, A::none},
        {"F3", 0xffc0, none, A::find_next},
        {"Shift+F3", 0xffc0, shift, A::find_previous},
        {"Ctrl+P", 0x70, ctrl, A::print},
        {"Ctrl+Shift+P is the page's", 0x50, ctrl_shift, A::none},
        {"F5", 0xffc2, none, A::reload},
        {"Ctrl+R", 0x72, ctrl, A::reload},
        {"Ctrl+Shift+R", 0x52, ctrl_shift, A::reload_bypassing_cache},
        {"Shift+F5", 0xffc2, shift, A::reload_bypassing_cache},
        {"reload key", 0x1008ff73, none, A::reload},
        {"Alt+Left", 0xff51, alt, A::back},
        {"Alt+keypad Left", 0xff96, alt, A::back},
        {"Alt+Right", 0xff53, alt, A::forward},
        {"browser back key", 0x1008ff26, none, A::back},
        {"browser forward key", 0x1008ff27, none, A::forward},
        {"plain Left is the page's", 0xff51, none, A::none},
        {"Ctrl+Left is the page's", 0xff51, ctrl, A::none},
        {"Alt+Shift+Left is the page's", 0xff51, Modifiers{.shift = true, .alt = true}, A::none},
        {"plain plus is typed", 0x2b, none, A::none},
        {"plain f is typed", 0x66, none, A::none},
        {"Ctrl+C is the page's", 0x63, ctrl, A::none},
        {"Ctrl+Alt+plus (AltGr layouts) is typed", 0x2b, ctrl_alt, A::none},
        {"Super+Ctrl+R is the desktop's", 0x72, super_ctrl, A::none},
        {"Super+F5 is the desktop's", 0xffc2, Modifiers{.super = true}, A::none},
        {"Ctrl+F5 is not a reload here", 0xffc2, ctrl, A::none},
        {"Enter on the page is the page's", 0xff0d, none, A::none},
        {"Escape on the page is the page's", 0xff1b, none, A::none},
    };
    for (const auto& c : cases) {
        // Every case here runs with focus on the page.
        EXPECT_EQ(key_action(c.keysym, c.modifiers, KeyFocus::page), c.expected) << c.name;
    }
}

TEST(Shortcuts, KeysOfTheFindEntry) {
    struct Case {
        const char* name;
        std::uint32_t keysym;
        Modifiers modifiers;
        WindowAction expected;
    };
    // In the find entry, Enter and Escape act on the search, while zoom, find and Alt+Left keep
    // working. Ctrl+Enter and plain letters give nothing.
    const Case cases[] = {
        {"Enter", 0xff0d, none, A::find_next},
        {"keypad Enter", 0xff8d, none, A::find_next},
        {"Shift+Enter", 0xff0d, shift, A::find_previous},
        {"Escape", 0xff1b, none, A::find_close},
        {"F3", 0xffc0, none, A::find_next},
        {"Shift+F3", 0xffc0, shift, A::find_previous},
        {"Ctrl+plus still zooms", 0x2b, ctrl, A::zoom_in},
        {"Ctrl+F stays in the bar", 0x66, ctrl, A::find},
        {"a letter is typed", 0x61, none, A::none},
        {"Ctrl+Enter is nothing", 0xff0d, ctrl, A::none},
        {"Alt+Left still goes back", 0xff51, alt, A::back},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_action(c.keysym, c.modifiers, KeyFocus::find_entry), c.expected) << c.name;
    }
}

TEST(Shortcuts, MouseButtonsMoveThroughHistory) {
    // Only buttons 8 and 9 move through history, and only with no modifier held.
    EXPECT_EQ(button_action(8, none), A::back);
    EXPECT_EQ(button_action(9, none), A::forward);
    for (const unsigned button : {1U, 2U, 3U, 4U, 5U, 6U, 7U, 10U}) {
        EXPECT_EQ(button_action(button, none), A::none) << button;
    }
    EXPECT_EQ(button_action(8, ctrl), A::none);
    EXPECT_EQ(button_action(9, shift), A::none);
}

TEST(Shortcuts, ControlAndTheWheelZoom) {
    struct Case {
        double delta_y;
        Modifiers modifiers;
        WindowAction expected;
    };
    // Only Ctrl alone with a non-zero delta zooms: a negative delta such as -1 or -0.2 zooms in, a
    // positive one zooms out. A zero delta, or any extra or different modifier, gives none.
    const Case cases[] = {
        {-1, ctrl, A::zoom_in},  {1, ctrl, A::zoom_out},    {-0.2, ctrl, A::zoom_in},
        {0, ctrl, A::none},      {-1, none, A::none},       {1, shift, A::none},
        {-1, alt, A::none},      {-1, ctrl_shift, A::none}, {1, super_ctrl, A::none},
        {-1, ctrl_alt, A::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scroll_action(c.delta_y, c.modifiers), c.expected) << c.delta_y;
    }
}

} // namespace
} // namespace lv

/*
 * Pins which context-menu actions keeps_menu_action keeps for release and development builds, and
 * how kept_menu_entries turns a menu into the indices of entries to show. Actions that would open
 * a second window or fetch outside the navigation policy are dropped in both builds.
 * inspect_element is kept only in development. A separator survives only where it stands between
 * two groups that still have kept entries.
 */
#include "core/context_menu.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

using enum MenuAction;

TEST(ContextMenu, KeepsWhatFitsOneWindowOfCompanyPages) {
    struct Case {
        MenuAction action;
        bool release;
        bool development;
    };
    // Each action is checked against both build kinds. In this table the two columns differ only
    // for inspect_element; every other action is kept or dropped alike.
    const Case cases[] = {
        // Editing and the spelling entries on a text field.
        {cut, true, true},
        {copy, true, true},
        {paste, true, true},
        {paste_as_plain_text, true, true},
        {delete_selection, true, true},
        {select_all, true, true},
        {input_methods, true, true},
        {unicode, true, true},
        {insert_emoji, true, true},
        {spelling_guess, true, true},
        {no_guesses_found, true, true},
        {ignore_spelling, true, true},
        {learn_spelling, true, true},
        {ignore_grammar, true, true},
        {font_menu, true, true},
        {bold, true, true},
        {italic, true, true},
        {underline, true, true},
        {outline, true, true},
        // History; a link opened here still meets the navigation policy.
        {back, true, true},
        {forward, true, true},
        {stop, true, true},
        {reload, true, true},
        {open_link, true, true},
        // Addresses and images to the clipboard.
        {copy_link_address, true, true},
        {copy_image, true, true},
        {copy_image_address, true, true},
        {copy_video_address, true, true},
        {copy_audio_address, true, true},
        // Media controls act on the page itself.
        {toggle_media_controls, true, true},
        {toggle_media_loop, true, true},
        {video_fullscreen, true, true},
        {media_play, true, true},
        {media_pause, true, true},
        {media_mute, true, true},
        // There is no second window.
        {open_link_in_new_window, false, false},
        {open_image_in_new_window, false, false},
        {open_frame_in_new_window, false, false},
        {open_video_in_new_window, false, false},
        {open_audio_in_new_window, false, false},
        // Fetched without the navigation policy.
        {download_link, false, false},
        {download_image, false, false},
        {download_video, false, false},
        {download_audio, false, false},
        {inspect_element, false, true},
        {other, false, false},
    };
    // The failing action is reported by its integer value, so an unexpected result points at one
    // enumerator.
    for (const Case& c : cases) {
        EXPECT_EQ(keeps_menu_action(c.action, BuildKind::release), c.release)
            << static_cast<int>(c.action);
        EXPECT_EQ(keeps_menu_action(c.action, BuildKind::development), c.development)
            << static_cast<int>(c.action);
    }
}

// Of a run of separators between kept groups, the one kept is the last before the next kept entry.
// In {separator, download_link, separator, copy, separator, separator, paste, separator,
// download_audio} under release, both downloads drop. That leaves copy at 3 and paste at 6, with
// the separator at 5 between them, which gives {3, 5, 6}.
TEST(ContextMenu, SeparatorsStandOnlyBetweenKeptGroups) {
    struct Case {
        const char* what;
        std::vector<MenuAction> entries;
        BuildKind build;
        std::vector<std::size_t> kept;
    };
    // Expected results are indices into entries rather than actions, so a wrong choice among
    // repeated separators shows which position slipped.
    const Case cases[] = {
        {"the engine's menu on a link",
         {open_link, open_link_in_new_window, download_link, copy_link_address, separator,
          inspect_element},
         BuildKind::release,
         {0, 3}},
        {"the same in a development build",
         {open_link, open_link_in_new_window, download_link, copy_link_address, separator,
          inspect_element},
         BuildKind::development,
         {0, 3, 4, 5}},
        {"a group that empties takes one separator with it",
         {copy, separator, open_image_in_new_window, download_image, separator, select_all},
         BuildKind::release,
         {0, 4, 5}},
        {"no separator first, last or twice",
         {separator, download_link, separator, copy, separator, separator, paste, separator,
          download_audio},
         BuildKind::release,
         {3, 5, 6}},
        {"a menu of dropped entries is empty",
         {open_link_in_new_window, separator, other},
         BuildKind::release,
         {}},
        {"nothing", {}, BuildKind::release, {}},
    };
    for (const Case& c : cases) {
        // An empty menu, or one whose entries all drop, yields an empty list with no lone
        // separator left behind.
        EXPECT_EQ(kept_menu_entries(c.entries, c.build), c.kept) << c.what;
    }
}

} // namespace
} // namespace lv

/*
 * Decides which of the engine's stock context-menu entries survive, then tidies the separators
 * among the kept ones. keeps_menu_action judges one entry by its kind and the build kind;
 * kept_menu_entries walks the engine's list in order, asks it about each entry that is not a
 * separator, and returns the indices to keep.
 */
#include "core/context_menu.hpp"

namespace lv {

bool keeps_menu_action(MenuAction action, BuildKind build) {
    // The switch names every enumerator one by one, so a new MenuAction needs its own case here or
    // it reaches the false after the switch.
    switch (action) {
    case MenuAction::open_link_in_new_window:
    case MenuAction::open_image_in_new_window:
    case MenuAction::open_frame_in_new_window:
    case MenuAction::open_video_in_new_window:
    case MenuAction::open_audio_in_new_window:
    case MenuAction::download_link:
    case MenuAction::download_image:
    case MenuAction::download_video:
    case MenuAction::download_audio:
    case MenuAction::other:
        return false;
    case MenuAction::inspect_element:
        return build == BuildKind::development;
    case MenuAction::separator:
    case MenuAction::open_link: // in this window, through the navigation policy
    case MenuAction::copy_link_address:
    case MenuAction::copy_image:
    case MenuAction::copy_image_address:
    case MenuAction::back:
    case MenuAction::forward:
    case MenuAction::stop:
    case MenuAction::reload:
    case MenuAction::copy:
    case MenuAction::cut:
    case MenuAction::paste:
    case MenuAction::paste_as_plain_text:
    case MenuAction::delete_selection:
    case MenuAction::select_all:
    case MenuAction::input_methods:
    case MenuAction::unicode:
    case MenuAction::insert_emoji:
    case MenuAction::spelling_guess:
    case MenuAction::no_guesses_found:
    case MenuAction::ignore_spelling:
    case MenuAction::learn_spelling:
    case MenuAction::ignore_grammar:
    case MenuAction::font_menu:
    case MenuAction::bold:
    case MenuAction::italic:
    case MenuAction::underline:
    case MenuAction::outline:
    case MenuAction::copy_video_address:
    case MenuAction::copy_audio_address:
    case MenuAction::toggle_media_controls:
    case MenuAction::toggle_media_loop:
    case MenuAction::video_fullscreen:
    case MenuAction::media_play:
    case MenuAction::media_pause:
    case MenuAction::media_mute:
        return true;
    }
    // Reached only for a value outside the enumerators, which is then dropped like `other`.
    return false;
}

std::vector<std::size_t> kept_menu_entries(std::span<const MenuAction> entries, BuildKind build) {
    std::vector<std::size_t> kept;
    // The last separator seen since the last kept entry; entries.size() when none. (Not an
    // optional: GCC 12 at -O3 takes its value for uninitialised.)
    const std::size_t none = entries.size();
    // A pending separator's index, held until a kept entry shows that it really divides two
    // groups.
    std::size_t separator = none;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == MenuAction::separator) {
            // A separator before the first kept entry is never recorded, so none can lead the
            // menu; a later separator overwrites a pending one, so a run of them collapses to its
            // last.
            if (!kept.empty()) {
                separator = i;
            }
        } else if (keeps_menu_action(entries[i], build)) {
            // Example: [separator, copy, separator, separator, other, paste] gives [1, 3, 5];
            // index 0 is skipped, 3 replaces 2, and a separator with no kept entry after it is
            // never pushed.
            if (separator != none) {
                kept.push_back(separator);
                separator = none;
            }
            kept.push_back(i);
        }
    }
    return kept;
}

} // namespace lv

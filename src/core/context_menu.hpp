// The page's context menu: which of the engine's own entries the one window keeps.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace lv {

// The engine's stock menu entries, named for what they do; `other` is any entry this list
// does not know (one a later engine adds, or a page's own).
enum class MenuAction {
    separator,
    open_link,
    open_link_in_new_window,
    download_link,
    copy_link_address,
    open_image_in_new_window,
    download_image,
    copy_image,
    copy_image_address,
    open_frame_in_new_window,
    back,
    forward,
    stop,
    reload,
    copy,
    cut,
    paste,
    paste_as_plain_text,
    delete_selection,
    select_all,
    input_methods,
    unicode,
    insert_emoji,
    spelling_guess,
    no_guesses_found,
    ignore_spelling,
    learn_spelling,
    ignore_grammar,
    font_menu,
    bold,
    italic,
    underline,
    outline,
    inspect_element,
    open_video_in_new_window,
    open_audio_in_new_window,
    copy_video_address,
    copy_audio_address,
    toggle_media_controls,
    toggle_media_loop,
    video_fullscreen,
    media_play,
    media_pause,
    media_mute,
    download_video,
    download_audio,
    other,
};

enum class BuildKind { release, development };

// Whether an entry stays. Gone: every "open ... in new window" (the window is the only
// one), every "download ..." (the engine fetches the address straight away, without the
// navigation decision that admits a page's own downloads), the inspector outside
// development builds, and whatever the engine adds that this list does not know.
bool keeps_menu_action(MenuAction action, BuildKind build);

// The positions of the entries that stay, in order, with a separator only between two
// groups of kept entries: never first, last or twice in a row.
std::vector<std::size_t> kept_menu_entries(std::span<const MenuAction> entries, BuildKind build);

} // namespace lv

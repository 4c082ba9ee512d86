// The window's keyboard and mouse shortcuts: which key, button or wheel turn does what.
// Keys are X keysyms (the X Window System Protocol's keysym encoding), so that no toolkit
// header is needed here.
#pragma once

#include <cstdint>

namespace lv {

enum class WindowAction {
    none, // not a shortcut: the key goes on to the page
    zoom_in,
    zoom_out,
    zoom_reset,
    find,          // opens the find bar and puts the focus in it
    find_next,     // also opens the find bar when it is closed
    find_previous, // likewise
    find_close,
    print,
    reload,
    reload_bypassing_cache,
    back,
    forward,
};

struct Modifiers {
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool super = false; // Super, Hyper or Meta: the desktop's, never ours
};

// Where the keyboard focus is: the find bar's entry takes Enter and Escape for itself.
enum class KeyFocus { page, find_entry };

WindowAction key_action(std::uint32_t keysym, Modifiers modifiers, KeyFocus focus);

// The mouse's side buttons (X buttons 8 and 9) move through the history.
WindowAction button_action(unsigned button, Modifiers modifiers);

// A turn of the wheel with Control held zooms; `delta_y` is negative away from the user.
WindowAction scroll_action(double delta_y, Modifiers modifiers);

} // namespace lv

/*
 * Maps X keysyms, mouse buttons and wheel turns, together with the held modifiers, to window
 * actions. key_action handles keys. Any Super press is dropped first, then the find entry gets the
 * first say on Enter and Escape. After that exactly one modifier group is chosen (Control alone,
 * Alt alone without Shift, or neither Control nor Alt), and that group's helper looks the key up.
 * Every helper answers none for keys it does not list, so those keys go on to the page. Mouse side
 * buttons count only with no modifier, and the wheel zooms only with Control alone.
 */
#include "core/shortcuts.hpp"

namespace lv {
namespace {

// X keysyms (X Window System Protocol, appendix A).
namespace keysym {
constexpr std::uint32_t plus = 0x2b;
constexpr std::uint32_t minus = 0x2d;
constexpr std::uint32_t zero = 0x30;
constexpr std::uint32_t equal = 0x3d;
constexpr std::uint32_t underscore = 0x5f;
constexpr std::uint32_t upper_f = 0x46;
constexpr std::uint32_t upper_p = 0x50;
constexpr std::uint32_t upper_r = 0x52;
constexpr std::uint32_t lower_f = 0x66;
constexpr std::uint32_t lower_p = 0x70;
constexpr std::uint32_t lower_r = 0x72;
constexpr std::uint32_t escape = 0xff1b;
constexpr std::uint32_t return_key = 0xff0d;
constexpr std::uint32_t left = 0xff51;
constexpr std::uint32_t right = 0xff53;
constexpr std::uint32_t browser_back = 0x1008ff26;    // XF86Back
constexpr std::uint32_t browser_forward = 0x1008ff27; // XF86Forward
constexpr std::uint32_t browser_reload = 0x1008ff73;  // XF86Reload
constexpr std::uint32_t kp_enter = 0xff8d;
constexpr std::uint32_t kp_left = 0xff96;
constexpr std::uint32_t kp_right = 0xff98;
constexpr std::uint32_t kp_add = 0xffab;
constexpr std::uint32_t kp_subtract = 0xffad;
constexpr std::uint32_t kp_0 = 0xffb0;
constexpr std::uint32_t f3 = 0xffc0;
constexpr std::uint32_t f5 = 0xffc2;
} // namespace keysym

// Shift is left out of this test on purpose: control_key reads it per key, and scroll_action
// rejects it on its own.
bool only_control(Modifiers m) {
    return m.control && !m.alt && !m.super;
}

// Zoom keys are read with or without Shift: "+" needs Shift on many layouts.
WindowAction control_key(std::uint32_t key, bool shift) {
    switch (key) {
    case keysym::plus:
    case keysym::equal:
    case keysym::kp_add:
        return WindowAction::zoom_in;
    case keysym::minus:
    case keysym::underscore:
    case keysym::kp_subtract:
        return WindowAction::zoom_out;
    case keysym::zero:
    case keysym::kp_0:
        return WindowAction::zoom_reset;
    case keysym::lower_f:
    case keysym::upper_f:
        // Control+Shift+F and Control+Shift+P are not shortcuts; among these letters only R gives
        // Shift a second meaning.
        return shift ? WindowAction::none : WindowAction::find;
    case keysym::lower_p:
    case keysym::upper_p:
        return shift ? WindowAction::none : WindowAction::print;
    case keysym::lower_r:
    case keysym::upper_r:
        return shift ? WindowAction::reload_bypassing_cache : WindowAction::reload;
    default:
        return WindowAction::none;
    }
}

// Handles keys with neither Control nor Alt held. Shift turns F3 backwards and makes F5 skip the
// cache, while the dedicated browser keys give the same action with or without it.
WindowAction plain_key(std::uint32_t key, bool shift) {
    switch (key) {
    case keysym::f3:
        return shift ? WindowAction::find_previous : WindowAction::find_next;
    case keysym::f5:
        return shift ? WindowAction::reload_bypassing_cache : WindowAction::reload;
    case keysym::browser_reload:
        return WindowAction::reload;
    case keysym::browser_back:
        return WindowAction::back;
    case keysym::browser_forward:
        return WindowAction::forward;
    default:
        return WindowAction::none;
    }
}

// Reached only with Alt alone, so Alt+Shift+Left and Control+Alt+Left move nowhere in the history.
WindowAction alt_key(std::uint32_t key) {
    switch (key) {
    case keysym::left:
    case keysym::kp_left:
        return WindowAction::back;
    case keysym::right:
    case keysym::kp_right:
        return WindowAction::forward;
    default:
        return WindowAction::none;
    }
}

// Any of Control, Alt or Super makes this answer none, so Control+Enter typed in the entry falls
// through to the Control table.
WindowAction find_entry_key(std::uint32_t key, Modifiers m) {
    if (m.control || m.alt || m.super) {
        return WindowAction::none;
    }
    switch (key) {
    case keysym::return_key:
    case keysym::kp_enter:
        return m.shift ? WindowAction::find_previous : WindowAction::find_next;
    case keysym::escape:
        // Shift+Escape is none here, then it misses plain_key too, which lists no Escape, so it
        // reaches the page.
        return m.shift ? WindowAction::none : WindowAction::find_close;
    default:
        return WindowAction::none;
    }
}

} // namespace

WindowAction key_action(std::uint32_t keysym, Modifiers m, KeyFocus focus) {
    if (m.super) {
        return WindowAction::none;
    }
    if (focus == KeyFocus::find_entry) {
        // A none answer is not final: other keys typed in the entry, such as Control+F or F3,
        // still reach the general tables below.
        if (const WindowAction a = find_entry_key(keysym, m); a != WindowAction::none) {
            return a;
        }
    }
    if (only_control(m)) {
        return control_key(keysym, m.shift);
    }
    // Control+Alt and Alt+Shift combinations match no branch and end at the last return.
    if (m.alt && !m.control && !m.shift) {
        return alt_key(keysym);
    }
    if (!m.control && !m.alt) {
        return plain_key(keysym, m.shift);
    }
    return WindowAction::none;
}

// Buttons 8 and 9 count only with no modifier at all; for example, Shift held with button 8 gives
// none.
WindowAction button_action(unsigned button, Modifiers m) {
    if (m.control || m.alt || m.super || m.shift) {
        return WindowAction::none;
    }
    switch (button) {
    case 8:
        return WindowAction::back;
    case 9:
        return WindowAction::forward;
    default:
        return WindowAction::none;
    }
}

WindowAction scroll_action(double delta_y, Modifiers m) {
    // Only Control without Shift zooms, and a zero delta does nothing. With Control, a delta of -1
    // gives zoom_in and +1 gives zoom_out.
    if (!only_control(m) || m.shift || delta_y == 0) {
        return WindowAction::none;
    }
    return delta_y < 0 ? WindowAction::zoom_in : WindowAction::zoom_out;
}

} // namespace lv

// Spell checking in the window's text fields, with the installed dictionaries of the
// user's preferred languages (core/spelling.hpp).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace lv::gtk3 {

// On when a preferred language has a dictionary. A field whose markup says
// spellcheck="false" (the start page's) stays unmarked: the engine honours the attribute.
void apply_spell_checking(WebKitWebContext* context);

// The same, once `window` is shown: the dictionaries (about 8 MB for English, and 60-130 ms
// of the UI thread to read) are for someone typing, and a start at login that stays hidden
// in the background never needs them.
void apply_spell_checking_once_shown(GtkWindow* window, WebKitWebContext* context);

} // namespace lv::gtk3

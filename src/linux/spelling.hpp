// Spell checking in the window's text fields, with the installed dictionaries of the
// user's preferred languages (core/spelling.hpp).
#pragma once

#include <webkit2/webkit2.h>

namespace lv::linux_shell {

// On when a preferred language has a dictionary. A field whose markup says
// spellcheck="false" (the start page's) stays unmarked: the engine honours the attribute.
void apply_spell_checking(WebKitWebContext* context);

} // namespace lv::linux_shell

// The user's preferred languages, handed to the web engine (navigator.language and the
// Accept-Language of every request).
#pragma once

#include <webkit2/webkit2.h>

namespace lv::linux_shell {

// The same list that the shell's own texts are chosen from.
void apply_preferred_languages(WebKitWebContext* context);

} // namespace lv::linux_shell

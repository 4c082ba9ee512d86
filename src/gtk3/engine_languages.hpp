// The user's preferred languages handed to the web engine (navigator.language and the
// Accept-Language of every request): the same list the shell's own texts are chosen from.
#pragma once

#include <webkit2/webkit2.h>

namespace lv::gtk3 {

void apply_preferred_languages(WebKitWebContext* context);

} // namespace lv::gtk3

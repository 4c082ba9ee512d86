// The shell's own texts in the user's language, chosen from the first preferred language of
// the process's environment.
#pragma once

#include "core/texts.hpp"

namespace lv::gtk3 {

Language user_language();
const TextTable& user_texts();

} // namespace lv::gtk3

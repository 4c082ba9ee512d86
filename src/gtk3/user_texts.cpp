/*
 * Each call passes the first preferred language to the core's language and text choosers.
 */
#include "gtk3/user_texts.hpp"

#include "freedesktop/preferred_languages.hpp"

namespace lv::gtk3 {

Language user_language() {
    return choose_language(freedesktop::first_preferred_language());
}

const TextTable& user_texts() {
    return choose_texts(freedesktop::first_preferred_language());
}

} // namespace lv::gtk3

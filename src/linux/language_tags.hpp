// The user's preferred languages: the first one chooses the shell's own texts, and the
// list, as language tags (core/language_tags.hpp), is handed to the web engine
// (navigator.language and the Accept-Language of every request).
#pragma once

#include <optional>
#include <string>
#include <vector>
#include <webkit2/webkit2.h>

namespace lv::linux_shell {

// The most preferred language as GLib reads it from LANGUAGE, LC_ALL, LC_MESSAGES and LANG
// (for instance "tr_TR.UTF-8"); nullopt when there is none.
std::optional<std::string> first_preferred_language();

// The preferred languages as language tags (core/language_tags.hpp), most preferred first.
std::vector<std::string> preferred_language_tags();

// The same list that the shell's own texts are chosen from.
void apply_preferred_languages(WebKitWebContext* context);

} // namespace lv::linux_shell

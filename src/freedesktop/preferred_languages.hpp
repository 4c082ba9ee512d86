// The user's preferred languages as GLib reads them from LANGUAGE, LC_ALL, LC_MESSAGES and
// LANG: the first one chooses the shell's own texts, and the list, as language tags
// (core/language_tags.hpp), is handed to the web engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lv::freedesktop {

// The most preferred language (for instance "tr_TR.UTF-8"); nullopt when there is none.
std::optional<std::string> first_preferred_language();
// The preferred languages as language tags, most preferred first.
std::vector<std::string> preferred_language_tags();

} // namespace lv::freedesktop

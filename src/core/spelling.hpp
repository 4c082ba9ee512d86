// Spell checking in the window's text fields: the dictionaries, chosen from the user's
// preferred languages among those installed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

// `preferred`: language tags, most preferred first (language_tags.hpp: "tr-TR", "en").
// `installed`: the names of the installed dictionaries as the spelling library lists them
// ("tr_TR", "en_US", "de_DE_frami"), in the order a bare language should try them.
// A tag with a region takes that exact dictionary where there is one; otherwise (or for a
// bare language) the dictionary named after the language alone, then the one of its own
// country ("tr_TR", "de_DE"), then the first one of the language; a bare language that a
// dictionary chosen before already serves adds none. No duplicates; empty when no
// preferred language has a dictionary, and then spell checking stays off (the engine would
// guess from the locale instead).
std::vector<std::string> spelling_languages(std::span<const std::string> preferred,
                                            std::span<const std::string> installed);

} // namespace lv

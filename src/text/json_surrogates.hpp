// Lone UTF-16 surrogates in JSON text. A page's text cut in the middle of a surrogate pair
// leaves one half, which JSON.stringify writes as an escape ("\ud83d"); the JSON reader
// refuses such an escape, and with it the whole command (or data file). Read as U+FFFD
// instead, as a browser does when it turns that text into UTF-8 (a USVString).
#pragma once

#include <string>
#include <string_view>

namespace lv::text {

// `json` with every \uXXXX escape of a lone surrogate (a high one not followed by an escaped
// low one, or a low one not preceded by an escaped high one) inside a string rewritten as
// \ufffd. Nothing else changes, and the length stays the same: text that is no JSON stays
// no JSON for the reader.
std::string replace_lone_surrogate_escapes(std::string_view json);

} // namespace lv::text

// The user's preferred languages as the web engine takes them: language tags such as
// "tr-TR", made from the locale names the system gives ("tr_TR.UTF-8"), so that pages in
// the window speak the language the shell's own texts speak.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

// `locale_names`: most preferred first, as the system writes them
// (language[_TERRITORY][.codeset][@modifier]). The codeset and modifier are dropped, "C"
// and "POSIX" name no language, duplicates keep their first place. When the first name
// gives no tag the shell's texts are English, so "en" stands first; never empty.
std::vector<std::string> language_tags(std::span<const std::string_view> locale_names);

} // namespace lv

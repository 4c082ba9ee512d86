// The first load of the window, after which the work that can wait (the tray, the spelling
// dictionaries) is done.
#pragma once

#include <chrono>

namespace lv {

// A page that takes longer than this (a company down, a slow disk) must not keep the tray
// from the user: the deferred work runs anyway.
inline constexpr std::chrono::milliseconds first_load_bound{3000};
// The start page of a returning user hands over to the company page at once: its load is
// not the end of the first load unless it stays for this long.
inline constexpr std::chrono::milliseconds start_page_stay{1500};

} // namespace lv

// The settings object AYAR and the page script built from the bridge text.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::string_view ayar_placeholder = "var AYAR = __LV_AYAR__;";

// Compact JSON with deneme, derleme, isletim, surum, yerelKok, in that order.
std::string ayar_json(std::span<const std::string> test_hosts);

// The bridge text with every placeholder statement replaced by the settings object.
std::string page_script(std::string_view bridge, std::string_view ayar);

} // namespace lv

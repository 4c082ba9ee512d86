// The one window, `ana`: its label and the sizes it starts with and keeps.
#pragma once

#include <string_view>

namespace lv {

// The label the access rules grant commands to (capabilities/ names the same).
inline constexpr std::string_view main_window_label = "ana";

inline constexpr int default_window_width = 1280;
inline constexpr int default_window_height = 820;
inline constexpr int min_window_width = 900;
inline constexpr int min_window_height = 600;

} // namespace lv

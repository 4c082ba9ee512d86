// The main window's remembered geometry (never its visibility) and its file format.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"
#include "core/main_window.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::string_view window_state_file_name = ".window-state.json";
// Far more than the few numbers it holds; a longer file is not read.
inline constexpr std::size_t max_window_state_file_size = std::size_t{16} * 1024;

struct WindowGeometry {
    int width = default_window_width;
    int height = default_window_height;
    std::optional<int> x; // no position until the window has been placed once
    std::optional<int> y;
    bool maximized = false;
    bool decorated = true;
    bool fullscreen = false;
    bool operator==(const WindowGeometry&) const = default;
};

// What is saved of the window: `now` as the window reports it, except what it cannot tell.
// Without `position_known` (a hidden window; any window under Wayland, where a program
// never learns where its window is) the position saved before stays (none when nothing
// was saved). A maximised or full-screen window keeps the saved size, the one to return to
// when it is restored next time.
WindowGeometry geometry_to_save(const WindowGeometry& now, bool position_known,
                                const std::optional<WindowGeometry>& saved);

std::string geometry_to_json(const WindowGeometry& geometry);
// A damaged or foreign file gives nothing, so the defaults stand.
std::optional<WindowGeometry> geometry_from_json(std::string_view text);

// The geometry saved in the data folder's file, if any of ours is there.
std::optional<WindowGeometry> load_window_geometry(Desktop& desktop, Durum& durum);
// Saves what geometry_to_save keeps of `now` over the saved geometry; without a data
// folder nothing. A failed save keeps the last good geometry: nobody could act on it.
void save_window_geometry(Desktop& desktop, Durum& durum, const WindowGeometry& now,
                          bool position_known);

} // namespace lv

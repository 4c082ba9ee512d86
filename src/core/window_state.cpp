/*
 * Turns the main window's geometry into JSON and back, and keeps that JSON in the data folder.
 * Saving reads the geometry saved before, so that geometry_to_save can carry over the position and
 * size the window cannot report now. Loading goes through geometry_from_json, which clamps every
 * number it accepts.
 */
#include "core/window_state.hpp"

#include "core/data_files.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lv {

WindowGeometry geometry_to_save(const WindowGeometry& now, bool position_known,
                                const std::optional<WindowGeometry>& saved) {
    WindowGeometry g = now;
    if (!position_known) {
        // Example: a hidden window that reports x=0 over a saved x=120 keeps 120, and with nothing
        // saved x and y become none.
        g.x = saved ? saved->x : std::nullopt;
        g.y = saved ? saved->y : std::nullopt;
    }
    // Only over a saved geometry: the first save of a maximised window keeps the size it reports.
    if (saved && (g.maximized || g.fullscreen)) {
        g.width = saved->width;
        g.height = saved->height;
    }
    return g;
}

std::string geometry_to_json(const WindowGeometry& g) {
    nlohmann::json j = {{"width", g.width},
                        {"height", g.height},
                        {"maximized", g.maximized},
                        {"decorated", g.decorated},
                        {"fullscreen", g.fullscreen}};
    // A position is written only as a pair; half of one is dropped.
    if (g.x && g.y) {
        j["x"] = *g.x;
        j["y"] = *g.y;
    }
    return j.dump();
}

std::optional<WindowGeometry> geometry_from_json(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is_object rejects.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("width") || !j.contains("height") ||
        !j["width"].is_number_integer() || !j["height"].is_number_integer()) {
        return std::nullopt;
    }
    WindowGeometry g;
    // 1 << 15 is 32768: a width of 0 becomes min_window_width and one of 100000 becomes 32768.
    constexpr int max_side = 1 << 15;
    g.width = std::clamp(j["width"].get<int>(), min_window_width, max_side);
    g.height = std::clamp(j["height"].get<int>(), min_window_height, max_side);
    if (j.contains("x") && j.contains("y") && j["x"].is_number_integer() &&
        j["y"].is_number_integer()) {
        g.x = std::clamp(j["x"].get<int>(), -max_side, max_side);
        g.y = std::clamp(j["y"].get<int>(), -max_side, max_side);
    }
    // A missing or non-boolean flag takes its fallback, so "maximized": 1 reads as false.
    const auto flag = [&j](const char* name, bool fallback) {
        return j.contains(name) && j[name].is_boolean() ? j[name].get<bool>() : fallback;
    };
    g.maximized = flag("maximized", false);
    g.decorated = flag("decorated", true);
    g.fullscreen = flag("fullscreen", false);
    return g;
}

std::optional<WindowGeometry> load_window_geometry(Desktop& desktop, Durum& durum) {
    return geometry_from_json(
        read_data_file(desktop, durum, window_state_file_name, max_window_state_file_size));
}

void save_window_geometry(Desktop& desktop, Durum& durum, const WindowGeometry& now,
                          bool position_known) {
    // Returning here means no file is read when there is no data folder.
    if (!desktop.data_folder()) {
        return;
    }
    const WindowGeometry saved =
        geometry_to_save(now, position_known, load_window_geometry(desktop, durum));
    static_cast<void>(
        save_data_file(desktop, durum, window_state_file_name, geometry_to_json(saved)));
}

} // namespace lv

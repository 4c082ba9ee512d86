// The page zoom: its steps, which pages share a level, and the file that remembers the level
// of each company host between runs.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"
#include "core/shortcuts.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::string_view zoom_file_name = ".zoom.json";

// The steps a browser offers, as factors of the page's own size.
inline constexpr std::array<double, 13> zoom_steps{0.3,  0.5, 0.67, 0.8, 0.9, 1.0, 1.1,
                                                   1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
inline constexpr double default_zoom = 1.0;

// The next step up or down from `level`; a level between steps goes to the nearer step in
// that direction, and the ends stay where they are.
double zoom_in(double level);
double zoom_out(double level);

// The host whose level a page shares: a company page's host (with its port, for a test
// host); none for the start page and anything else, which keep the default level.
std::optional<std::string> zoom_host(std::string_view address,
                                     std::span<const std::string> test_hosts);

// The remembered levels, by host; only levels other than the default are kept.
using ZoomLevels = std::map<std::string, double, std::less<>>;

// Bounds of what a file of ours can hold; more is not ours, and counts as nothing saved.
inline constexpr std::size_t max_zoom_file_size = std::size_t{64} * 1024;
inline constexpr std::size_t max_zoom_hosts = 500;

// The level of `host` to show: the remembered one, or the default.
double zoom_for(const ZoomLevels& levels, std::string_view host);
// Remembers `level` for `host` (forgets it at the default). A new host beyond the bound is
// not remembered, so that the file stays one that reads back.
void remember_zoom(ZoomLevels& levels, const std::string& host, double level);

// Reads the remembered levels when a decision needs them (the file is read only then).
using ReadZoomLevels = std::function<ZoomLevels()>;

// The level a page shows once committed: its host's remembered level; the default for a
// page of no company host, whose levels are then not read.
double zoom_on_commit(std::string_view address, std::span<const std::string> test_hosts,
                      const ReadZoomLevels& read_levels);

// What a zoom key does: the level to show, and the remembered levels to save with it when
// the page's host keeps its level (none for the start page and other pages).
struct ZoomStep {
    std::optional<ZoomLevels> save;
    double level = default_zoom;
};
// zoom_in and zoom_out step from `current`; zoom_reset (and any other action) goes back to
// the default.
ZoomStep zoom_on_key(std::string_view address, std::span<const std::string> test_hosts,
                     WindowAction action, double current, const ReadZoomLevels& read_levels);

std::string zoom_levels_to_json(const ZoomLevels& levels);
// A damaged, foreign or oversized file gives no levels at all.
ZoomLevels zoom_levels_from_json(std::string_view text);

// The levels in the data folder's file; none when it is missing or not ours.
ZoomLevels load_zoom_levels(Desktop& desktop, Durum& durum);
// Saves the levels whole; a failed save keeps the last good ones, and the zoom shown is
// right either way.
void save_zoom_levels(Desktop& desktop, Durum& durum, const ZoomLevels& levels);

// The two events, each one call: a page committed in the window gets the level to show; a
// zoom key gives the level to show, and what the host keeps is saved.
double page_committed_zoom(Desktop& desktop, Durum& durum, std::string_view address);
double zoom_key_pressed(Desktop& desktop, Durum& durum, std::string_view address,
                        WindowAction action, double current);

} // namespace lv

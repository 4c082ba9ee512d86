// The scripts put into every page of the main window: the settings object AYAR, the page
// script built from the bridge text, and which scripts run where and in which order.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

inline constexpr std::string_view ayar_placeholder = "var AYAR = __LV_AYAR__;";

// Compact JSON with deneme, derleme, isletim, surum, yerelKok, in that order, and zaman last
// when the time scale is not 1 (a test build's, for the start page's own waits).
std::string ayar_json(std::span<const std::string> test_hosts, double time_scale = 1.0);

// The bridge text with every placeholder statement replaced by the settings object.
std::string page_script(std::string_view bridge, std::string_view ayar);

// The script world of the command channel: the page's scripts can never run in it, and
// the page's Content-Security-Policy does not bind it (kanal.js says why that is safe).
inline constexpr std::string_view channel_world = "lumiveta-kanal";

// The shell's own world for looking at a page's frames: the page's scripts can never reach
// it, so nothing they redefine changes what it sees or says. In it, every frame's document
// tells the shell that it is a frame, through the message handler of this name.
inline constexpr std::string_view frame_check_world = "lumiveta-izin";
inline constexpr std::string_view frame_message = "lvCerceve";

// Where a script runs: always before the page's own scripts, at document start.
enum class ScriptFrames { top_frame_only, all_frames };

struct InjectedScript {
    std::string source;
    std::string_view world; // empty: the page's own world
    ScriptFrames frames = ScriptFrames::top_frame_only;
    bool operator==(const InjectedScript&) const = default;
};

// The scripts for every page of the main window, in the order they are added. Each page
// gets all of them; the bridge decides by itself whether the page may have it.
std::vector<InjectedScript> injected_scripts(std::span<const std::string> test_hosts,
                                             double time_scale = 1.0);

} // namespace lv

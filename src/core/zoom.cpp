/*
 * Steps the page zoom through zoom_steps and remembers a level for each company host in a JSON
 * file. Levels are compared with a slack of 0.001 because they come back as doubles. Both entry
 * points read the file through a callback, and only when the address has a company host.
 * zoom_key_pressed then writes the whole map back whenever zoom_on_key hands it a map to save.
 */
#include "core/zoom.hpp"

#include "core/address_class.hpp"
#include "core/data_files.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace lv {
namespace {

// Levels come back from the engine and the file as doubles: compare them with slack.
constexpr double slack = 0.001;

bool same_level(double a, double b) {
    return std::fabs(a - b) < slack;
}

bool is_step(double level) {
    return std::any_of(zoom_steps.begin(), zoom_steps.end(),
                       [level](double step) { return same_level(step, level); });
}

} // namespace

// The slack keeps a level from stepping to itself. zoom_in(1.0) needs a step above 1.001 and gives
// 1.1, zoom_in(1.2) gives 1.25, and zoom_in(3.0) finds nothing and stays at 3.0.
double zoom_in(double level) {
    const auto next = std::find_if(zoom_steps.begin(), zoom_steps.end(),
                                   [level](double step) { return step > level + slack; });
    return next == zoom_steps.end() ? zoom_steps.back() : *next;
}

// Searches from the top down: zoom_out(1.0) gives 0.9, and zoom_out(0.3) finds nothing and stays
// at 0.3.
double zoom_out(double level) {
    const auto next = std::find_if(zoom_steps.rbegin(), zoom_steps.rend(),
                                   [level](double step) { return step < level - slack; });
    return next == zoom_steps.rend() ? zoom_steps.front() : *next;
}

std::optional<std::string> zoom_host(std::string_view address,
                                     std::span<const std::string> test_hosts) {
    const auto url = url::parse(address);
    if (!url || !is_company_page(*url, test_hosts)) {
        return std::nullopt;
    }
    return url->host_text();
}

double zoom_for(const ZoomLevels& levels, std::string_view host) {
    // The map's transparent comparator (std::less<>) lets a string_view be looked up without
    // building a string.
    const auto found = levels.find(host);
    return found == levels.end() ? default_zoom : found->second;
}

void remember_zoom(ZoomLevels& levels, const std::string& host, double level) {
    // A default or off-step level is erased. The map then holds only non-default steps, all of
    // which zoom_levels_from_json accepts back.
    if (same_level(level, default_zoom) || !is_step(level)) {
        levels.erase(host);
        return;
    }
    // Once 500 hosts are held, a new host is dropped, but a known host can still change its level.
    // This matches the read side, which rejects more than max_zoom_hosts.
    if (levels.size() >= max_zoom_hosts && !levels.contains(host)) {
        return;
    }
    levels[host] = level;
}

double zoom_on_commit(std::string_view address, std::span<const std::string> test_hosts,
                      const ReadZoomLevels& read_levels) {
    const auto host = zoom_host(address, test_hosts);
    return host ? zoom_for(read_levels(), *host) : default_zoom;
}

ZoomStep zoom_on_key(std::string_view address, std::span<const std::string> test_hosts,
                     WindowAction action, double current, const ReadZoomLevels& read_levels) {
    ZoomStep step;
    // Any action other than zoom_in and zoom_out resets to 1.0.
    step.level = action == WindowAction::zoom_in    ? zoom_in(current)
                 : action == WindowAction::zoom_out ? zoom_out(current)
                                                    : default_zoom;
    // Without a company host, step.save stays empty and read_levels is never called.
    if (const auto host = zoom_host(address, test_hosts)) {
        ZoomLevels levels = read_levels();
        remember_zoom(levels, *host, step.level);
        step.save = std::move(levels);
    }
    return step;
}

std::string zoom_levels_to_json(const ZoomLevels& levels) {
    nlohmann::json hosts = nlohmann::json::object();
    for (const auto& [host, level] : levels) {
        hosts[host] = level;
    }
    return nlohmann::json{{"hosts", hosts}}.dump();
}

ZoomLevels zoom_levels_from_json(std::string_view text) {
    // Checked before parsing, so an oversized text is not parsed at all.
    if (text.size() > max_zoom_file_size) {
        return {};
    }
    const auto j = nlohmann::json::parse(text, nullptr, false);
    // Too many hosts rejects the whole file, not just the surplus.
    if (!j.is_object() || !j.contains("hosts") || !j["hosts"].is_object() ||
        j["hosts"].size() > max_zoom_hosts) {
        return {};
    }
    ZoomLevels levels;
    for (const auto& [host, level] : j["hosts"].items()) {
        // Only the steps we write: anything else is a file that is not ours.
        if (host.empty() || host.size() > 260 || !level.is_number() ||
            !is_step(level.get<double>())) {
            // One bad entry empties the result. A level of 1.0 passes as a step, though
            // remember_zoom never writes it.
            return {};
        }
        levels[host] = level.get<double>();
    }
    return levels;
}

ZoomLevels load_zoom_levels(Desktop& desktop, Durum& durum) {
    return zoom_levels_from_json(
        read_data_file(desktop, durum, zoom_file_name, max_zoom_file_size));
}

void save_zoom_levels(Desktop& desktop, Durum& durum, const ZoomLevels& levels) {
    static_cast<void>(save_data_file(desktop, durum, zoom_file_name, zoom_levels_to_json(levels)));
}

double page_committed_zoom(Desktop& desktop, Durum& durum, std::string_view address) {
    // The lambda defers reading the file until zoom_on_commit has found a host.
    return zoom_on_commit(address, durum.test_hosts,
                          [&] { return load_zoom_levels(desktop, durum); });
}

double zoom_key_pressed(Desktop& desktop, Durum& durum, std::string_view address,
                        WindowAction action, double current) {
    const ZoomStep step = zoom_on_key(address, durum.test_hosts, action, current,
                                      [&] { return load_zoom_levels(desktop, durum); });
    // Writes only when the page has a host; a start-page key press leaves the file untouched.
    if (step.save) {
        save_zoom_levels(desktop, durum, *step.save);
    }
    return step.level;
}

} // namespace lv

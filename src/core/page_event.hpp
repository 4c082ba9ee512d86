// Handing an address to the page in the main window as an opened link (App, appUrlOpen),
// through the hook __lvOlay that the bridge defines; only ever to a page the bridge set
// itself up in.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"
#include "url/url.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lv {

// Links kept for the next page with the bridge; older ones give way to newer.
inline constexpr std::size_t max_waiting_page_events = 8;

// The script that calls the hook with the JSON text {"url": address} as a string, which the
// bridge parses: window.__lvOlay&&window.__lvOlay('App','appUrlOpen',"{\"url\":\"...\"}")
// Invalid UTF-8 in the address becomes U+FFFD.
std::string page_event_script(std::string_view address);

// The origin ("scheme://host[:port]") of a page at `address` in which the bridge sets
// itself up: the start page, an admitted https page, an admitted test host. Nothing for
// every other page, admitted ones (about:, blob:, data:) included.
std::optional<std::string> bridged_origin(const url::Url& address,
                                          std::span<const std::string> test_hosts);

// The page event script, run only while the page shown still has `origin`: the engine
// may have replaced the page after the shell last heard of it. The page cannot change
// what its own location reports.
std::string guarded_page_event_script(std::string_view address, std::string_view origin);

// The same guard around a call of the hook with any plugin event: `data_json` is JSON
// text written by the shell, handed over as a string for the bridge to parse.
std::string guarded_hook_script(std::string_view plugin, std::string_view event,
                                std::string_view data_json, std::string_view origin);

// A page was committed in the main window (`address` nothing when it did not parse).
void page_shown(Durum& durum, const std::optional<url::Url>& address);
// The page shown has ended without a new one (its process is gone).
void page_lost(Durum& durum);
// The page shown finished loading: links that waited for it are handed over now.
void page_loaded(Desktop& desktop, Durum& durum);

// Hands the address to the page shown when the bridge is in it; otherwise (a foreign page
// on its way out, or no page yet) it waits for the next page that has the bridge.
void deliver_to_page(Desktop& desktop, Durum& durum, std::string_view address);

} // namespace lv

// What the core relies on in the web engine's behaviour (WebKitGTK 4.1, as Debian 12 ships
// it), in one place: each fact says why the core depends on it and what would change it.
// Facts only the platform layer needs (which signal fires when) stay beside it in the platform
// folder (src/gtk3).
#pragma once

#include <string>
#include <string_view>

namespace lv::engine {

// A download is written to "<destination>.wkdownload" and renamed to the destination when
// it finishes; the engine follows a link it finds at that name. So a name leaves room
// for this suffix within NAME_MAX, and every download is written in a folder made for it
// alone (downloads.cpp). Changes when the engine names its partial file otherwise; the
// download tests that prepare a link at the partial name then need the new name.
inline constexpr std::string_view partial_download_suffix = ".wkdownload";

// A failed download's destination is removed by the engine. So a destination is never an
// existing file: when no free name is left the download fails without one
// (downloads.hpp). Holds as long as downloads are written through a private folder.

// Requests to a custom scheme carry an Origin header that the engine writes from the
// requesting frame's real origin, also for requests from the channel's own script world,
// and that page script cannot set; it is written in printable ASCII, hosts in their ASCII
// form, and the local origin as "<scheme>://localhost". The command channel's gate
// (command_channel.hpp, access_rules.cpp) admits callers by that header alone. Changes if
// the engine lets a script world choose its Origin or stops sending it for custom schemes;
// tests/e2e/test_commands.py (frames, foreign pages) is where that shows.

// This engine reaches a custom scheme under its own name ("ipc://localhost/…"). Engines
// that serve custom schemes over http reach the same handler at "http://<scheme>.localhost",
// and the product's content policy for its start page names that origin as well. Here it
// admits nothing the channel uses; it goes when the product's policy drops it
// (content_policy_test.cpp checks the whole policy).
inline std::string custom_scheme_http_origin(std::string_view scheme) {
    return "http://" + std::string(scheme) + ".localhost";
}

// The engine slows a hidden page's timers, so a page that answers late while the window
// is hidden is not yet hung: hang_bound (page_recovery.hpp) is longer while hidden.
// Changes if the engine stops throttling hidden pages; the bound could then be one.

} // namespace lv::engine

// Handing an address to the page in the main window as an opened link (App, appUrlOpen),
// through the hook __lvOlay that the bridge defines.
#pragma once

#include "core/desktop.hpp"

#include <string>
#include <string_view>

namespace lv {

// The script that calls the hook with {"url": address}:
// window.__lvOlay&&window.__lvOlay('App','appUrlOpen',{"url":"..."})
// The address is written as a JSON string; invalid UTF-8 becomes U+FFFD.
std::string page_event_script(std::string_view address);

// Fire and forget: a page without the bridge, or without a listener, simply drops it.
void deliver_to_page(Desktop& desktop, std::string_view address);

} // namespace lv

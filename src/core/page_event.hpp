// Handing an address to the page in the main window as an opened link (App, appUrlOpen),
// through the hook __lvOlay that the bridge defines.
#pragma once

#include <string>
#include <string_view>

namespace lv {

// The script that calls the hook with {"url": address}:
// window.__lvOlay&&window.__lvOlay('App','appUrlOpen',{"url":"..."})
// The address is written as a JSON string; invalid UTF-8 becomes U+FFFD.
std::string page_event_script(std::string_view address);

// Runs scripts in the page that the main window shows at that moment.
class PageScripts {
  public:
    virtual ~PageScripts() = default;
    // Does nothing without a main window; the outcome is not awaited and errors are ignored.
    virtual void evaluate_in_main_window(std::string_view script) = 0;
};

// Fire and forget: a page without the bridge, or without a listener, simply drops it.
void deliver_to_page(PageScripts& page, std::string_view address);

} // namespace lv

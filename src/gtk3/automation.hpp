// WebDriver support for test builds only: lets WebKitWebDriver drive the main view.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

// True when a WebDriver session launched this process.
bool automation_requested();
void enable_automation(Shell& shell);

} // namespace lv::gtk3

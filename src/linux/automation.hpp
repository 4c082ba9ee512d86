// WebDriver support for test builds only: lets WebKitWebDriver drive the main view.
#pragma once

#include "linux/shell.hpp"

namespace lv::linux_shell {

// True when a WebDriver session launched this process.
bool automation_requested();
void enable_automation(Shell& shell);

} // namespace lv::linux_shell

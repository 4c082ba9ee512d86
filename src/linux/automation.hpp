// WebDriver support for test builds only: lets WebKitWebDriver drive the main view.
#pragma once

#include "core/http_reply.hpp"
#include "linux/shell.hpp"

#include <optional>
#include <string_view>

namespace lv::linux_shell {

// True when a WebDriver session launched this process.
bool automation_requested();
void enable_automation(Shell& shell);

// The channel benchmark's baseline: an empty handler on the channel scheme, answering
// "<scheme>://localhost/" with null and nothing else. Test builds only.
std::optional<HttpReply> benchmark_probe_reply(std::string_view address,
                                               std::optional<std::string_view> origin);

} // namespace lv::linux_shell

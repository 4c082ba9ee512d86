// Start at login through an XDG autostart entry, as freedesktop.org desktops read them:
// on while $XDG_CONFIG_HOME/autostart/<app id>.desktop exists.
#pragma once

#include "core/start_at_login.hpp"

#include <optional>
#include <string>

namespace lv::linux_shell {

class XdgAutostart final : public StartAtLogin {
  public:
    StartAtLoginAnswer is_enabled() override;
    std::optional<std::string> enable() override;
    std::optional<std::string> disable() override;
};

} // namespace lv::linux_shell

// Start at login through an XDG autostart entry, as freedesktop.org desktops read them:
// on while $XDG_CONFIG_HOME/autostart/<app id>.desktop will start this program (neither
// hidden nor disabled, and its Exec names this program).
#pragma once

#include "core/start_at_login.hpp"

namespace lv::freedesktop {

class XdgAutostart final : public StartAtLogin {
  public:
    Result<bool> is_enabled() override;
    Result<void> enable() override;
    Result<void> disable() override;
};

} // namespace lv::freedesktop

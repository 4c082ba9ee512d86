// Start at login through an XDG autostart entry (freedesktop.org Desktop Application
// Autostart Specification): on while $XDG_CONFIG_HOME/autostart/<app id>.desktop exists.
#pragma once

#include "core/start_at_login.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace lv::linux_shell {

class XdgAutostart final : public StartAtLogin {
  public:
    StartAtLoginAnswer is_enabled() override;
    std::optional<std::string> enable() override;
    std::optional<std::string> disable() override;

    static std::filesystem::path entry_path();
};

// The path the login session must start: the AppImage itself when running from one
// (its mount point changes every run), else this executable.
std::optional<std::string> program_path();

} // namespace lv::linux_shell

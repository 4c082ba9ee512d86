// The start-at-login facility as the core sees it: a question and two switches, each of
// which can fail. The platform decides how the system starts the program (hidden).
#pragma once

#include <optional>
#include <string>

namespace lv {

// The facility's answer to "is start at login on?".
struct StartAtLoginAnswer {
    std::optional<bool> on; // empty when the question failed
    std::string error;      // why it failed
};

class StartAtLogin {
  public:
    virtual ~StartAtLogin() = default;

    virtual StartAtLoginAnswer is_enabled() = 0;
    // Nothing on success; otherwise the error text.
    virtual std::optional<std::string> enable() = 0;
    virtual std::optional<std::string> disable() = 0;
};

} // namespace lv

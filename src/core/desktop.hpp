// The narrow seam between the platform-free core and a platform layer: the desktop
// services that the core's decisions act through. Each platform implements it once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

class Desktop {
  public:
    virtual ~Desktop() = default;

    // Shows a system notification; a failure is not reported (nobody can act on it).
    virtual void notify(std::string_view title, std::optional<std::string_view> body) = 0;
    // Opens an address with the system's default application; the error text on failure.
    virtual std::optional<std::string> open_with_default(std::string_view address) = 0;
    // The per-user data folder, when the system can name one.
    virtual std::optional<std::filesystem::path> data_folder() = 0;
    // The user's most preferred language, as the system writes it (e.g. "tr_TR.UTF-8").
    virtual std::optional<std::string> first_preferred_language() = 0;

    // Window operations on the main window `ana`; their errors are ignored.
    virtual void hide_main_window() = 0;
    virtual void bring_main_window_forward() = 0;
    virtual void navigate_main_window(std::string_view address) = 0;
};

} // namespace lv

// The desktop services of the core, served by GTK, libnotify and GIO.
#pragma once

#include "core/desktop.hpp"

namespace lv::linux_shell {

struct Shell;

class GtkDesktop final : public Desktop {
  public:
    explicit GtkDesktop(Shell& shell) : shell_(shell) {}

    void notify(std::string_view title, std::optional<std::string_view> body) override;
    std::optional<std::string> open_with_default(std::string_view address) override;
    std::optional<std::filesystem::path> data_folder() override;
    std::optional<std::string> first_preferred_language() override;
    void hide_main_window() override;
    void bring_main_window_forward() override;
    void navigate_main_window(std::string_view address) override;

  private:
    Shell& shell_;
};

} // namespace lv::linux_shell

// A recording stand-in for the platform seam, so core decisions can be checked without a display.
#pragma once

#include "core/desktop.hpp"

#include <string>
#include <vector>

namespace lv::testing {

struct Notification {
    std::string title;
    std::optional<std::string> body;
    bool operator==(const Notification&) const = default;
};

class FakeDesktop : public Desktop {
  public:
    std::vector<Notification> notifications;
    std::vector<std::string> opened;
    std::vector<std::string> navigations;
    int hides = 0;
    int forwards = 0;
    std::optional<std::string> opener_error;
    std::optional<std::filesystem::path> folder;
    std::optional<std::string> language = "en_US.UTF-8";

    void notify(std::string_view title, std::optional<std::string_view> body) override {
        notifications.push_back(
            {std::string(title),
             body ? std::optional<std::string>(std::string(*body)) : std::nullopt});
    }
    std::optional<std::string> open_with_default(std::string_view address) override {
        opened.emplace_back(address);
        return opener_error;
    }
    std::optional<std::filesystem::path> data_folder() override { return folder; }
    std::optional<std::string> first_preferred_language() override { return language; }
    void hide_main_window() override { ++hides; }
    void bring_main_window_forward() override { ++forwards; }
    void navigate_main_window(std::string_view address) override {
        navigations.emplace_back(address);
    }
};

} // namespace lv::testing

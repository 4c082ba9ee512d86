// The core's Desktop seam, served by GTK, WebKitGTK and GIO.
#pragma once

#include "core/desktop.hpp"

namespace lv::gtk3 {

struct Shell;

// Implements the core's Desktop interface for GTK; each override is carried out through the Shell
// it was given.
class GtkDesktop final : public Desktop {
  public:
    // Keeps only a reference, so the Shell must outlive this object.
    explicit GtkDesktop(Shell& shell) : shell_(shell) {}

    void notify(std::string_view title, std::optional<std::string_view> body) override;
    void notify_for_page(std::string_view title, std::optional<std::string_view> body,
                         const PageNotification& page) override;
    Result<void> open_with_default(std::string_view address) override;
    std::optional<std::filesystem::path> data_folder() override;
    std::optional<std::filesystem::path> cache_folder() override;
    Result<void> prepare_writable_folder(const std::filesystem::path& folder) override;
    Result<void> prepare_private_file(const std::filesystem::path& file) override;
    FileKind look_at(const std::filesystem::path& path) override;
    OwnFile read_file(const std::filesystem::path& path, std::size_t max_bytes) override;
    Result<void> save_file(const std::filesystem::path& path, std::string_view contents) override;
    Result<void> remove_file(const std::filesystem::path& path) override;
    // These four in downloads.cpp.
    std::optional<std::filesystem::path> downloads_folder() override;
    // Creates a hidden 0700 folder under parent with mkdtemp and returns its path, or a failure
    // holding the errno text.
    Result<std::filesystem::path> make_private_folder(const std::filesystem::path& parent) override;
    // Removes the folder and everything in it; any error is ignored, so the caller learns nothing
    // of a failed removal.
    void remove_private_folder(const std::filesystem::path& folder) override;
    // Reports moved, taken when `to` already exists, or failed. Where the file system has no
    // no-replace rename, it links and then unlinks instead.
    MoveOutcome move_without_replacing(const std::filesystem::path& from,
                                       const std::filesystem::path& to) override;
    std::optional<std::string> first_preferred_language() override;
    StartAtLogin& start_at_login() override;

    void create_main_window(bool shown) override;
    void hide_main_window() override;
    void bring_main_window_forward() override;
    void navigate_main_window(std::string_view address) override;
    void replace_main_window_page(std::string_view address) override;
    // These three in page_recovery.cpp.
    bool main_window_shown() override;
    void schedule_retry(std::chrono::minutes pause) override;
    void report(std::string_view line) override;
    void end_page_process() override;
    void evaluate_in_main_window(std::string_view script) override;

    Result<void> build_tray(std::span<const MenuEntry> menu) override;
    void set_tray_mark(std::string_view id, bool checked) override;
    bool tray_shown() override;

    void end_event_loop() override;

  private:
    // Not owned.
    Shell& shell_;
};

} // namespace lv::gtk3

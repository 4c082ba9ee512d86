// A recording stand-in for the platform seam, so core decisions can be checked without a display.
#pragma once

#include "core/desktop.hpp"
#include "core/notification_click.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lv::testing {

struct Notification {
    // Most notifications are no page's own: written with title and body only.
    Notification(std::string t, std::optional<std::string> b,
                 std::optional<PageNotification> p = std::nullopt)
        : title(std::move(t)), body(std::move(b)), page(std::move(p)) {}
    std::string title;
    std::optional<std::string> body;
    std::optional<PageNotification> page; // what a click hands to the page that sent it
    bool operator==(const Notification&) const = default;
};

// Start at login as a plain switch that never fails.
class SwitchStartAtLogin : public StartAtLogin {
  public:
    bool on = false;
    Result<bool> is_enabled() override { return on; }
    Result<void> enable() override {
        on = true;
        return {};
    }
    Result<void> disable() override {
        on = false;
        return {};
    }
};

// What stands at a path among the fake's files: its kind and, for a regular file, its text.
struct FakeFile {
    FileKind kind = FileKind::regular;
    std::string text;
    bool operator==(const FakeFile&) const = default;
};

// The data folder's files are kept in `files`, never on disk; the Downloads folder alone is
// real (a test's temporary folder), since the core looks at the names taken there itself
// (desktop.hpp).
class FakeDesktop : public Desktop {
  public:
    std::vector<Notification> notifications;
    std::vector<std::string> opened;
    std::vector<std::string> navigations;
    std::vector<std::string> scripts;
    std::vector<bool> windows_created; // each entry: shown or not
    std::vector<std::chrono::minutes> retries;
    std::vector<std::string> reports;
    bool shown = true;
    int hides = 0;
    int pages_ended = 0;
    int page_processes_ended = 0;
    int forwards = 0;
    int trays_built = 0;
    int loop_ends = 0;
    bool tray_host = true;
    std::vector<MenuEntry> tray_menu;                     // as the tray was built
    std::vector<std::pair<std::string, bool>> tray_marks; // each: entry id, mark
    std::string opener_error;                             // empty: the opener succeeds
    std::string tray_error;                               // empty: the tray is built
    std::optional<std::filesystem::path> folder;
    std::optional<std::filesystem::path> downloads;
    std::optional<std::filesystem::path> cache;
    std::vector<std::filesystem::path> folders_prepared;
    std::map<std::filesystem::path, std::string> unusable_folders; // folder: the reason
    std::vector<std::filesystem::path> private_files_prepared;
    std::map<std::filesystem::path, std::string> unusable_files;    // file: the reason
    std::map<std::filesystem::path, FakeFile> files;                // by path
    std::map<std::filesystem::path, std::string> unsavable_files;   // file: why a save fails
    std::map<std::filesystem::path, std::string> unremovable_files; // file: why removal fails
    bool real_folders = false; // a prepared folder is also made on disk (for Downloads)
    std::optional<std::string> language = "en_US.UTF-8";
    SwitchStartAtLogin switch_start_at_login;

    void notify(std::string_view title, std::optional<std::string_view> body) override {
        notifications.push_back(
            {std::string(title),
             body ? std::optional<std::string>(std::string(*body)) : std::nullopt});
    }
    void notify_for_page(std::string_view title, std::optional<std::string_view> body,
                         const PageNotification& page) override {
        notify(title, body);
        notifications.back().page = page;
    }
    Result<void> open_with_default(std::string_view address) override {
        opened.emplace_back(address);
        if (!opener_error.empty()) {
            return fail(opener_error);
        }
        return {};
    }
    std::optional<std::filesystem::path> data_folder() override { return folder; }
    std::optional<std::filesystem::path> cache_folder() override { return cache; }
    Result<void> prepare_writable_folder(const std::filesystem::path& path) override {
        folders_prepared.push_back(path);
        if (const auto unusable = unusable_folders.find(path); unusable != unusable_folders.end()) {
            return fail(unusable->second);
        }
        if (real_folders) {
            std::error_code error;
            std::filesystem::create_directories(path, error);
            if (error) {
                return fail(error.message());
            }
        }
        return {};
    }
    Result<void> prepare_private_file(const std::filesystem::path& path) override {
        private_files_prepared.push_back(path);
        if (const auto unusable = unusable_files.find(path); unusable != unusable_files.end()) {
            return fail(unusable->second);
        }
        return {};
    }
    FileKind look_at(const std::filesystem::path& path) override {
        const auto file = files.find(path);
        return file == files.end() ? FileKind::missing : file->second.kind;
    }
    // The verdict as the platform gives it; the platform layer's tests cover reading safely.
    OwnFile read_file(const std::filesystem::path& path, std::size_t max_bytes) override {
        OwnFile read;
        read.kind = look_at(path);
        const std::string* text = read.kind == FileKind::regular ? &files.at(path).text : nullptr;
        read.verdict = file_verdict(read.kind, text ? text->size() : 0, max_bytes);
        if (read.verdict == FileVerdict::read) {
            read.text = *text;
        }
        return read;
    }
    // A replacement, as the platform's: whatever stood at the path (a link too) is replaced.
    Result<void> save_file(const std::filesystem::path& path, std::string_view contents) override {
        if (const auto refused = unsavable_files.find(path); refused != unsavable_files.end()) {
            return fail(refused->second);
        }
        files[path] = FakeFile{FileKind::regular, std::string(contents)};
        return {};
    }
    Result<void> remove_file(const std::filesystem::path& path) override {
        if (const auto refused = unremovable_files.find(path); refused != unremovable_files.end()) {
            return fail(refused->second);
        }
        if (look_at(path) == FileKind::folder) {
            return fail("Is a directory");
        }
        files.erase(path);
        return {};
    }
    std::optional<std::filesystem::path> downloads_folder() override { return downloads; }
    // Plain standard-library forms of what the platform does with stronger calls.
    Result<std::filesystem::path>
    make_private_folder(const std::filesystem::path& parent) override {
        for (int n = 0;; ++n) {
            auto folder = parent / (".private-" + std::to_string(n));
            std::error_code error;
            if (std::filesystem::create_directory(folder, error)) {
                return folder;
            }
            if (error) {
                return fail(error.message());
            }
        }
    }
    MoveOutcome move_without_replacing(const std::filesystem::path& from,
                                       const std::filesystem::path& to) override {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(to, error))) {
            return MoveOutcome::taken;
        }
        std::filesystem::rename(from, to, error);
        return error ? MoveOutcome::failed : MoveOutcome::moved;
    }
    void remove_private_folder(const std::filesystem::path& folder) override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::optional<std::string> first_preferred_language() override { return language; }
    StartAtLogin& start_at_login() override { return switch_start_at_login; }

    void create_main_window(bool shown) override { windows_created.push_back(shown); }
    void hide_main_window() override { ++hides; }
    void bring_main_window_forward() override { ++forwards; }
    void navigate_main_window(std::string_view address) override {
        navigations.emplace_back(address);
    }
    // Recorded among the navigations too; `pages_ended` counts the pages it ended.
    void replace_main_window_page(std::string_view address) override {
        ++pages_ended;
        navigations.emplace_back(address);
    }
    bool main_window_shown() override { return shown; }
    void schedule_retry(std::chrono::minutes pause) override { retries.push_back(pause); }
    void evaluate_in_main_window(std::string_view script) override { scripts.emplace_back(script); }
    void end_page_process() override { ++page_processes_ended; }

    Result<void> build_tray(std::span<const MenuEntry> menu) override {
        ++trays_built;
        tray_menu.assign(menu.begin(), menu.end());
        if (!tray_error.empty()) {
            return fail(tray_error);
        }
        return {};
    }
    void set_tray_mark(std::string_view id, bool checked) override {
        tray_marks.emplace_back(id, checked);
    }
    bool tray_shown() override { return tray_host; }

    void report(std::string_view line) override { reports.emplace_back(line); }
    void end_event_loop() override { ++loop_ends; }
};

} // namespace lv::testing

// The narrow seam between the platform-free core and a platform layer: everything the
// core's decisions act through. Each platform implements it once; the core never calls
// back into itself through it.
//
// Files: the core reads, writes, makes and removes files and folders only through this
// seam, each of its own data files with its bound (data_files.hpp). What it may still do on
// the file system itself is to look whether a name in the Downloads folder is taken
// (DownloadNames): a look without following or opening anything, which only chooses a name
// to offer; the move that puts a file there (move_without_replacing) is what makes that safe,
// and the look has to stand under the same lock as the names held for running downloads.
#pragma once

#include "core/own_files.hpp"
#include "core/result.hpp"
#include "core/start_at_login.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lv {

struct PageNotification;

enum class MoveOutcome { moved, taken, failed };

// One line of the tray menu as the core composes it; the platform draws it as it is.
enum class MenuEntryKind { entry, separator, check };
struct MenuEntry {
    MenuEntryKind kind = MenuEntryKind::separator;
    std::string_view id;   // empty for a separator; what a choice reports back
    std::string_view text; // empty for a separator; already in the user's language
    bool checked = false;  // only ever true for a check entry
    bool operator==(const MenuEntry&) const = default;
};

class Desktop {
  public:
    virtual ~Desktop() = default;

    // System services.
    // Shows a system notification as plain text; a failure is not reported (nobody can
    // act on it).
    virtual void notify(std::string_view title, std::optional<std::string_view> body) = 0;
    // The same for a notification a page sent with its own id: a click on it is handed to
    // notification_clicked (notification_click.hpp) with `page`.
    virtual void notify_for_page(std::string_view title, std::optional<std::string_view> body,
                                 const PageNotification& page) = 0;
    // Opens an address with the system's default application; the opener's error text.
    virtual Result<void> open_with_default(std::string_view address) = 0;
    // The per-user data folder, when the system can name one.
    virtual std::optional<std::filesystem::path> data_folder() = 0;
    // The per-user cache folder of the program, when the system can name one.
    virtual std::optional<std::filesystem::path> cache_folder() = 0;
    // Makes the folder (and its parents) when missing and checks that this user may write
    // in it; the system's reason, naming the folder, when not.
    virtual Result<void> prepare_writable_folder(const std::filesystem::path& folder) = 0;
    // Makes the file, empty, when missing, and leaves it readable and writable by this user
    // alone; the system's reason, naming the file, when it is anything but a regular file
    // of this user's (a link, a pipe, a folder), which is then left as it is.
    virtual Result<void> prepare_private_file(const std::filesystem::path& file) = 0;
    // What stands at the path, not following a link.
    virtual FileKind look_at(const std::filesystem::path& path) = 0;
    // What stands at the path and, for a regular file of at most `max_bytes`, its text;
    // nothing else is opened in a way that could follow a link or wait on a pipe, and a file
    // that turns out longer is refused (file_verdict).
    virtual OwnFile read_file(const std::filesystem::path& path, std::size_t max_bytes) = 0;
    // Replaces a file of the program's own with `contents` so that a crash at any moment
    // leaves the old content or the new, never a part; the folder must exist.
    virtual Result<void> save_file(const std::filesystem::path& path,
                                   std::string_view contents) = 0;
    // Removes a file of the program's own (a link itself, never what it points at); a
    // missing one is no error.
    virtual Result<void> remove_file(const std::filesystem::path& path) = 0;
    // The user's Downloads folder, when the system names one.
    virtual std::optional<std::filesystem::path> downloads_folder() = 0;
    // A new, empty folder inside `parent` that nothing else has prepared and only this user
    // may enter; the caller removes it.
    virtual Result<std::filesystem::path>
    make_private_folder(const std::filesystem::path& parent) = 0;
    // Removes such a folder with whatever it holds; links in it are removed, not followed.
    // A failure is not reported: the folder is hidden and holds nothing of the user's.
    virtual void remove_private_folder(const std::filesystem::path& folder) = 0;
    // Moves the file `from` to `to` in one step; nothing at `to` (a link included) is ever
    // replaced or followed.
    virtual MoveOutcome move_without_replacing(const std::filesystem::path& from,
                                               const std::filesystem::path& to) = 0;
    // The user's most preferred language, as the system writes it (e.g. "tr_TR.UTF-8").
    virtual std::optional<std::string> first_preferred_language() = 0;
    virtual StartAtLogin& start_at_login() = 0;

    // The main window `ana`. Errors of these operations are ignored.
    // Makes it and starts its first load; when that load is over (or its bound passed),
    // the platform calls first_load_over (lifecycle.hpp).
    virtual void create_main_window(bool shown) = 0;
    virtual void hide_main_window() = 0;
    // Unminimise, show and focus.
    virtual void bring_main_window_forward() = 0;
    virtual void navigate_main_window(std::string_view address) = 0;
    // Navigates in a way the page shown cannot stop: that page is ended first, whatever
    // its script does.
    virtual void replace_main_window_page(std::string_view address) = 0;
    virtual bool main_window_shown() = 0;
    // Calls retry_page (page_recovery.hpp) after `pause`, in place of any earlier call
    // still waiting.
    virtual void schedule_retry(std::chrono::minutes pause) = 0;
    // Ends the web process of the page the window shows at once (a hung one); the engine then
    // reports no end of its own.
    virtual void end_page_process() = 0;
    // Runs a script in the page the window shows; nobody waits for it.
    virtual void evaluate_in_main_window(std::string_view script) = 0;

    // Makes the tray icon with exactly this menu, top to bottom, before it returns: the
    // error is the reason it could not be made. Asked once, by first_load_over
    // (lifecycle.hpp). Choosing an entry calls handle_tray_menu_event (tray.hpp) with its id.
    virtual Result<void> build_tray(std::span<const MenuEntry> menu) = 0;
    // Sets the mark of the check entry with this id, not as a choice of the user; a
    // failure is ignored.
    virtual void set_tray_mark(std::string_view id, bool checked) = 0;
    // Whether a tray on the desktop shows the icon (a StatusNotifier host is present); while
    // none does, the launcher's actions are the way back and out.
    virtual bool tray_shown() { return true; }

    // One line about something the program did by itself (the standard error stream).
    virtual void report(std::string_view line) = 0;

    // Ends the event loop with exit code 0, keeping what the user arranged.
    virtual void end_event_loop() = 0;
};

} // namespace lv

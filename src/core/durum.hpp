// The shell's one state record, created once at start and shared by every handler.
#pragma once

#include "core/download_names.hpp"
#include "core/permission_memory.hpp"
#include "url/url.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lv {

// A value behind its own lock. The lock is held only to copy or replace the value,
// never across a call into the platform, so no handler can hold two at once.
template <class T> class Guarded {
  public:
    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    // Changes the value in place and returns what `change` returns; `change` must not call
    // into the platform.
    template <class Change> auto update(Change change) {
        std::lock_guard lock(mutex_);
        return change(value_);
    }

  private:
    mutable std::mutex mutex_;
    T value_{};
};

// The window's last return from a page that left it, kept to tell a redirect loop from a
// user's next step.
struct ReturnTrip {
    std::string left_for; // the address that was taken out of the window
    bool arrived = false; // the page returned to has finished loading since
    std::chrono::steady_clock::time_point arrived_at{};
};

// Where a running download will be put when it has finished.
struct PrivateDownload {
    std::filesystem::path final_path; // held in DownloadNames until the download ends
    std::string clean_name;           // the name before numbering, for a next free form
};

// The page being brought back after its process ended or hung, or its load failed.
struct PageRecovery {
    std::string address;
    std::vector<std::chrono::steady_clock::time_point> troubles; // recent ones
    int retries = 0;      // retries after a pause since the page was last back
    bool waiting = false; // the start page stands in for it until a retry or the network
};

// The sign of life asked of the page's process on the user's input (page_recovery.hpp).
struct LifeCheck {
    // When the process last answered; none since a dialog of the page's opened.
    std::optional<std::chrono::steady_clock::time_point> answered;
    unsigned question = 0; // which question is the open one
    bool asking = false;
    // A dialog of the page's script or its print dialog holds the process until answered.
    bool page_waits_for_user = false;
};

// Whether the main window is shown and has the keyboard focus, as last told to the page.
struct WindowActivity {
    bool shown = false;
    bool focused = false;
    bool operator==(const WindowActivity&) const = default;
};

struct Durum {
    // Hosts (or host:port) admitted over plain http; empty in a release build.
    // Fixed at start, so read without a lock.
    std::vector<std::string> test_hosts;
    // What the program's own real-time waits are multiplied by (time_scale.hpp); 1 in a
    // release build. Fixed at start.
    double time_scale = 1.0;
    Guarded<std::optional<std::string>> pending_launch_address;
    Guarded<std::optional<url::Url>> last_admitted_page;
    Guarded<std::optional<ReturnTrip>> return_trip;
    // The origin of the page the window shows, while the bridge is in it: the only page
    // that links from the desktop are handed to. Links that came while there was none.
    Guarded<std::optional<std::string>> bridged_page;
    Guarded<std::vector<std::string>> waiting_page_events;
    Guarded<WindowActivity> window_activity;
    Guarded<PageRecovery> page_recovery;
    Guarded<LifeCheck> life_check;
    Guarded<PermissionMemory> permissions;
    Guarded<std::optional<std::string>> last_download_name;
    // Destinations of downloads still running; they have their own lock.
    DownloadNames download_names;
    // Downloads still running, by the private folder the engine writes into.
    Guarded<std::map<std::filesystem::path, PrivateDownload>> private_downloads;
    // The paths of our data files found to be something else (data_files.hpp): each is
    // reported once a run, though it is looked at again at every request it serves.
    Guarded<std::set<std::string>> refused_files;
    // Only ever goes from false to true.
    std::atomic<bool> quitting{false};
};

} // namespace lv

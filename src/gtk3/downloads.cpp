#include "gtk3/downloads.hpp"

#include "core/events.hpp"
#include "gtk3/desktop.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lv::gtk3 {
namespace {

// Set on a download once `failed` has been handled: `finished` follows it and must not
// notify a second time.
constexpr char ended_key[] = "lv-ended";

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    // Where the engine's default handler would save when the system names no folder.
    const char* home = g_get_home_dir();
    const auto destination = download_requested(shell.desktop, shell.durum,
                                                suggested ? suggested : "", home ? home : "/");
    if (destination) {
        webkit_download_set_destination(download, destination->c_str());
    } else {
        // Warning: never an existing path, not even to fail on: a failed download removes
        // its destination.
        webkit_download_cancel(download);
    }
    return TRUE; // decided: the engine's default handler must not choose again
}

std::optional<std::filesystem::path> reported_destination(WebKitDownload* download) {
    const char* destination = webkit_download_get_destination(download);
    if (destination == nullptr || *destination == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(destination);
}

void end(WebKitDownload* download, Shell& shell, bool succeeded) {
    if (g_object_get_data(G_OBJECT(download), ended_key)) {
        return;
    }
    g_object_set_data(G_OBJECT(download), ended_key, GINT_TO_POINTER(1));
    download_ended(shell.desktop, shell.durum, reported_destination(download), succeeded);
}

void on_failed(WebKitDownload* download, GError*, gpointer data) {
    end(download, *static_cast<Shell*>(data), false);
}

void on_finished(WebKitDownload* download, gpointer data) {
    end(download, *static_cast<Shell*>(data), true);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    // Warning: an existing file is never replaced; the engine then creates the file
    // exclusively and fails instead.
    webkit_download_set_allow_overwrite(download, FALSE);
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), data);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), data);
}

} // namespace

void connect_download_signals(Shell& shell) {
    g_signal_connect(shell.context, "download-started", G_CALLBACK(on_download_started), &shell);
}

std::optional<std::filesystem::path> GtkDesktop::downloads_folder() {
    // NULL when user-dirs.dirs names no Downloads folder (a desktop without
    // xdg-user-dirs): then the folder it would have made, as browsers do, so that the
    // notification's "saved to your Downloads folder" stays true. The core has it made.
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (folder != nullptr && *folder != '\0') {
        return std::filesystem::path(folder);
    }
    const char* home = g_get_home_dir();
    if (home == nullptr || *home == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(home) / "Downloads";
}

Result<std::filesystem::path> GtkDesktop::make_private_folder(const std::filesystem::path& parent) {
    // Hidden, so that the folder does not distract while it briefly exists; 0700 and made
    // by mkdtemp, so no other program can have put anything in it.
    std::string name = (parent / ".lumiveta-indirme-XXXXXX").string();
    if (g_mkdtemp_full(name.data(), 0700) == nullptr) {
        return fail(std::strerror(errno));
    }
    return std::filesystem::path(name);
}

void GtkDesktop::remove_private_folder(const std::filesystem::path& folder) {
    // remove_all removes a link it meets and never descends through one.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

MoveOutcome GtkDesktop::move_without_replacing(const std::filesystem::path& from,
                                               const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return MoveOutcome::moved;
    }
    if (errno == EEXIST) {
        return MoveOutcome::taken;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return MoveOutcome::failed;
    }
    // A file system without the no-replace rename: a new link fails on any existing entry
    // as well, and the private name is dropped afterwards.
    if (link(from.c_str(), to.c_str()) != 0) {
        return errno == EEXIST ? MoveOutcome::taken : MoveOutcome::failed;
    }
    (void)unlink(from.c_str());
    return MoveOutcome::moved;
}

} // namespace lv::gtk3

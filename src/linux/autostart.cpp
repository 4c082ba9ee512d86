#include "linux/autostart.hpp"

#include "core/autostart_entry.hpp"
#include "lumiveta/build_settings.hpp"

#include <cerrno>
#include <filesystem>
#include <glib.h>
#include <glib/gstdio.h>

namespace lv::linux_shell {
namespace {

std::string error_text(GError* error) {
    std::string text = error ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

std::filesystem::path entry_path() {
    return std::filesystem::path(g_get_user_config_dir()) / "autostart" /
           (std::string(settings::application_id) + ".desktop");
}

// The path the login session must start: the AppImage itself when running from one (its
// mount point changes every run), else this executable.
std::optional<std::string> program_path() {
    const char* appimage = g_getenv("APPIMAGE");
    if (appimage != nullptr && g_path_is_absolute(appimage)) {
        return std::string(appimage);
    }
    GError* error = nullptr;
    gchar* target = g_file_read_link("/proc/self/exe", &error);
    if (target == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    std::string path(target);
    g_free(target);
    return path;
}

} // namespace

StartAtLoginAnswer XdgAutostart::is_enabled() {
    std::error_code error;
    const bool exists = std::filesystem::exists(entry_path(), error);
    if (error) {
        return {std::nullopt, error.message()};
    }
    return {exists, {}};
}

std::optional<std::string> XdgAutostart::enable() {
    const auto program = program_path();
    if (!program) {
        return "cannot tell where this program is";
    }
    const std::filesystem::path path = entry_path();
    if (g_mkdir_with_parents(path.parent_path().c_str(), 0700) != 0) {
        return std::string(g_strerror(errno));
    }
    const std::string entry = autostart_entry(*program);
    GError* error = nullptr;
    // A temporary file renamed into place: the session never reads half an entry.
    if (!g_file_set_contents(path.c_str(), entry.c_str(), gssize(entry.size()), &error)) {
        return error_text(error);
    }
    return std::nullopt;
}

std::optional<std::string> XdgAutostart::disable() {
    // Desktops ignore X-GNOME-Autostart-enabled=false, so "off" means no file at all.
    if (g_unlink(entry_path().c_str()) != 0) {
        const int error = errno;
        if (error != ENOENT) {
            return std::string(g_strerror(error));
        }
    }
    return std::nullopt;
}

} // namespace lv::linux_shell

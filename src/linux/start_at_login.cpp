#include "linux/start_at_login.hpp"

#include "linux/glib_ptr.hpp"
#include "lumiveta/build_settings.hpp"

#include <cerrno>
#include <filesystem>
#include <glib.h>
#include <glib/gstdio.h>
#include <optional>

namespace lv::linux_shell {
namespace {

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
    auto target = own(g_file_read_link("/proc/self/exe", nullptr));
    if (!target) {
        return std::nullopt;
    }
    return std::string(target.get());
}

} // namespace

Result<bool> XdgAutostart::is_enabled() {
    std::error_code error;
    const bool exists = std::filesystem::exists(entry_path(), error);
    if (error) {
        return fail(error.message());
    }
    return exists;
}

Result<void> XdgAutostart::enable() {
    const auto program = program_path();
    if (!program) {
        return fail("cannot tell where this program is");
    }
    const std::filesystem::path path = entry_path();
    if (g_mkdir_with_parents(path.parent_path().c_str(), 0700) != 0) {
        return fail(g_strerror(errno));
    }
    const std::string entry = autostart_entry(*program);
    ErrorSlot error;
    // A temporary file renamed into place: the session never reads half an entry.
    if (!g_file_set_contents(path.c_str(), entry.c_str(), gssize(entry.size()), error.out())) {
        return fail(error.message());
    }
    return {};
}

Result<void> XdgAutostart::disable() {
    // Desktops ignore X-GNOME-Autostart-enabled=false, so "off" means no file at all.
    if (g_unlink(entry_path().c_str()) != 0 && errno != ENOENT) {
        return fail(g_strerror(errno));
    }
    return {};
}

} // namespace lv::linux_shell

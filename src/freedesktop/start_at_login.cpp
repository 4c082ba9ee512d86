#include "freedesktop/start_at_login.hpp"

#include "freedesktop/data_folder.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "freedesktop/own_file.hpp"
#include "freedesktop/replace_file.hpp"
#include "lumiveta/build_settings.hpp"

#include <cerrno>
#include <filesystem>
#include <glib.h>
#include <glib/gstdio.h>
#include <optional>

namespace lv::freedesktop {
namespace {

// Far more than the few lines an entry holds.
constexpr std::size_t max_entry_size = std::size_t{64} * 1024;

std::filesystem::path entry_path() {
    return std::filesystem::path(g_get_user_config_dir()) / "autostart" /
           (std::string(settings::application_id) + ".desktop");
}

bool is_program(const std::string& path) {
    return g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR) &&
           g_file_test(path.c_str(), G_FILE_TEST_IS_EXECUTABLE);
}

std::optional<std::string> environment_value(const char* name) {
    const char* value = g_getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The path the login session must start.
std::optional<std::string> program_path() {
    ProgramPlaces places;
    if (auto target = own(g_file_read_link("/proc/self/exe", nullptr))) {
        places.executable = target.get();
    }
    places.appimage = environment_value("APPIMAGE");
    places.appdir = environment_value("APPDIR");
    places.installed = LUMIVETA_INSTALLED_PROGRAM;
    return autostart_program(places, is_program);
}

// The entry as desktops read it; nullopt when there is none or it is not an entry at all.
std::optional<AutostartEntryFields> read_entry(const std::filesystem::path& path) {
    // Warning: the folder is the user's; a pipe or a link there is not an entry of ours.
    const OwnFile entry = read_own_file(path, max_entry_size);
    auto file = own(g_key_file_new());
    if (entry.verdict != FileVerdict::read ||
        !g_key_file_load_from_data(file.get(), entry.text.data(), entry.text.size(),
                                   G_KEY_FILE_NONE, nullptr)) {
        return std::nullopt;
    }
    constexpr const char* group = G_KEY_FILE_DESKTOP_GROUP;
    AutostartEntryFields fields;
    fields.hidden =
        g_key_file_get_boolean(file.get(), group, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr) == TRUE;
    ErrorSlot unset;
    const gboolean enabled =
        g_key_file_get_boolean(file.get(), group, "X-GNOME-Autostart-enabled", unset.out());
    fields.autostart_disabled = !unset && enabled == FALSE;
    auto exec = own(g_key_file_get_string(file.get(), group, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr));
    gchar** words = nullptr;
    if (exec && g_shell_parse_argv(exec.get(), nullptr, &words, nullptr)) {
        const auto owned = own(words);
        fields.exec_program = std::string(owned.get()[0]);
    }
    return fields;
}

} // namespace

Result<bool> XdgAutostart::is_enabled() {
    const std::filesystem::path path = entry_path();
    const auto entry = read_entry(path);
    const auto program = program_path();
    return entry && program && autostart_entry_starts(*entry, *program, is_program);
}

Result<void> XdgAutostart::enable() {
    const auto program = program_path();
    if (!program) {
        return fail("cannot tell where this program is");
    }
    const std::filesystem::path path = entry_path();
    if (auto folder = prepare_writable_folder(path.parent_path()); !folder) {
        return folder;
    }
    // The session reads the entry at login, whenever that comes: never half of one.
    return replace_file(path, autostart_entry(*program));
}

Result<void> XdgAutostart::disable() {
    // Not every desktop honours X-GNOME-Autostart-enabled=false, so "off" is no file at all.
    if (g_unlink(entry_path().c_str()) != 0 && errno != ENOENT) {
        return fail(g_strerror(errno));
    }
    return {};
}

} // namespace lv::freedesktop

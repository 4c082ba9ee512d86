/*
 * Finds an icon that a notification can name: the theme's icon under the application id when the
 * theme has one, or else the largest embedded window icon, written as a PNG into a per-user
 * runtime folder and named by its file URI, with the plain name as fallback.
 */
#include "gtk3/own_icons.hpp"

#include "freedesktop/data_folder.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "freedesktop/replace_file.hpp"
#include "lumiveta/build_settings.hpp"
#include "lumiveta/window_icons.hpp"

#include <gtk/gtk.h>
#include <string_view>

namespace lv::gtk3 {

std::string own_icon_folder() {
    // The built path is owned and freed here, so its text is copied into the returned string
    // first.
    return own(g_build_filename(g_get_user_runtime_dir(),
                                std::string(settings::application_id).c_str(), nullptr))
        .get();
}

std::string notification_icon() {
    std::string name(settings::application_id);
    if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), name.c_str())) {
        return name;
    }
    const std::string folder = own_icon_folder();
    // The largest drawn size: servers scale it down to what they show.
    const auto& largest = embedded::window_icons[std::size(embedded::window_icons) - 1];
    const std::string file = folder + "/" + name + ".png";
    if (!freedesktop::prepare_writable_folder(folder) ||
        !freedesktop::replace_file(
            file, std::string_view(reinterpret_cast<const char*>(largest.bytes), largest.size))) {
        return name;
    }
    const auto uri = own(g_filename_to_uri(file.c_str(), nullptr, nullptr));
    return uri ? uri.get() : name;
}

} // namespace lv::gtk3

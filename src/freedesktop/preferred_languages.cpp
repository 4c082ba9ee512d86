/*
 * Reads GLib's list of the user's languages, most preferred first: once for the first raw name,
 * and once for the whole list turned into language tags.
 */
#include "freedesktop/preferred_languages.hpp"

#include "core/language_tags.hpp"

#include <glib.h>
#include <string_view>

namespace lv::freedesktop {

std::optional<std::string> first_preferred_language() {
    const gchar* const* names = g_get_language_names();
    // An empty list and an empty first name both count as no preference.
    if (names == nullptr || names[0] == nullptr || *names[0] == '\0') {
        return std::nullopt;
    }
    return std::string(names[0]);
}

std::vector<std::string> preferred_language_tags() {
    std::vector<std::string_view> names;
    for (const gchar* const* name = g_get_language_names(); name != nullptr && *name != nullptr;
         ++name) {
        names.emplace_back(*name);
    }
    return language_tags(names);
}

} // namespace lv::freedesktop

/*
 * Reads GLib's ordered language names, handing the first raw name to the shell's texts and the
 * whole list, turned into tags, to the web engine through a null-terminated array.
 */
#include "linux/language_tags.hpp"

#include "core/language_tags.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace lv::linux_shell {

std::optional<std::string> first_preferred_language() {
    const gchar* const* names = g_get_language_names();
    // An empty first name counts as none, so callers take their fallback rather than matching an
    // empty language.
    if (names == nullptr || names[0] == nullptr || *names[0] == '\0') {
        return std::nullopt;
    }
    return std::string(names[0]);
}

std::vector<std::string> preferred_language_tags() {
    // GLib reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG, as for the shell's texts.
    std::vector<std::string_view> names;
    for (const gchar* const* name = g_get_language_names(); name != nullptr && *name != nullptr;
         ++name) {
        names.emplace_back(*name);
    }
    return language_tags(names);
}

void apply_preferred_languages(WebKitWebContext* context) {
    const std::vector<std::string> tags = preferred_language_tags();
    // Each pointer borrows from tags, which stays alive until after the engine call; the final
    // nullptr ends the list the engine reads.
    std::vector<const gchar*> list;
    list.reserve(tags.size() + 1);
    for (const std::string& tag : tags) {
        list.push_back(tag.c_str());
    }
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context, list.data());
}

} // namespace lv::linux_shell

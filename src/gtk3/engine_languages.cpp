/*
 * Copies the freedesktop language tags into a null-terminated array of pointers into `tags`, which
 * stays alive through the call, and sets it as the context's preferred languages.
 */
#include "gtk3/engine_languages.hpp"

#include "freedesktop/preferred_languages.hpp"

#include <string>
#include <vector>

namespace lv::gtk3 {

void apply_preferred_languages(WebKitWebContext* context) {
    const std::vector<std::string> tags = freedesktop::preferred_language_tags();
    std::vector<const gchar*> list;
    list.reserve(tags.size() + 1);
    for (const std::string& tag : tags) {
        list.push_back(tag.c_str());
    }
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context, list.data());
}

} // namespace lv::gtk3

/*
 * Finds the activation token in a launch's platform data. Each of the two direct keys is tried
 * first, then each of the two environment variables, and the first non-empty value wins.
 */
#include "freedesktop/activation_token.hpp"

#include "freedesktop/glib_ptr.hpp"

#include <string_view>

namespace lv::freedesktop {
namespace {

std::optional<std::string> string_entry(GVariant* platform_data, const char* key) {
    const gchar* value = nullptr;
    // With "&s" the string is borrowed from the dictionary and copied before returning. A value of
    // another type counts as missing, and an empty one as none.
    if (g_variant_lookup(platform_data, key, "&s", &value) && value != nullptr && *value != '\0') {
        return std::string(value);
    }
    return std::nullopt;
}

std::optional<std::string> environment_entry(GVariant* platform_data, std::string_view name) {
    const auto environ =
        own(g_variant_lookup_value(platform_data, "environ", G_VARIANT_TYPE("aay")));
    if (!environ) {
        return std::nullopt;
    }
    const gsize count = g_variant_n_children(environ.get());
    for (gsize i = 0; i < count; ++i) {
        const auto entry = own(g_variant_get_child_value(environ.get(), i));
        const std::string_view text = g_variant_get_bytestring(entry.get());
        // Needs "NAME=" followed by at least one character. "NAME=" alone is skipped, and so is
        // "NAMEX=...", because '=' must come right after the name.
        if (text.size() > name.size() + 1 && text.starts_with(name) && text[name.size()] == '=') {
            return std::string(text.substr(name.size() + 1));
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> activation_token(GVariant* platform_data) {
    // Lookups need a string-keyed dictionary of variants; a value of any other type gives no
    // token.
    if (platform_data == nullptr || !g_variant_is_of_type(platform_data, G_VARIANT_TYPE_VARDICT)) {
        return std::nullopt;
    }
    for (const char* key : {"activation-token", "desktop-startup-id"}) {
        if (auto token = string_entry(platform_data, key)) {
            return token;
        }
    }
    for (const std::string_view name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        if (auto token = environment_entry(platform_data, name)) {
            return token;
        }
    }
    return std::nullopt;
}

} // namespace lv::freedesktop

/*
 * Chooses spell-checking dictionaries by walking the preferred tags in order and looking each one
 * up among the installed names. dictionary_for runs the fallback steps: exact region, bare
 * language, the language's own country, then the first dictionary of the language. serves lets a
 * bare language be skipped when an earlier choice already covers it. The result keeps preference
 * order, and each name appears once.
 */
#include "core/spelling.hpp"

#include "text/ascii.hpp"

#include <algorithm>
#include <optional>

namespace lv {
namespace {

// "tr-TR" -> "tr_TR"; a tag is ASCII (language_tags.hpp).
std::string dictionary_name(std::string_view tag) {
    std::string name(tag);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

bool is_installed(std::span<const std::string> installed, std::string_view name) {
    return std::find(installed.begin(), installed.end(), name) != installed.end();
}

std::optional<std::string> dictionary_for(std::string_view tag,
                                          std::span<const std::string> installed) {
    const std::string exact = dictionary_name(tag);
    if (is_installed(installed, exact)) {
        return exact;
    }
    // For a tag without '-', find gives npos and substr keeps the whole tag. For "tr-TR" the
    // language is "tr", so "tr" and then "tr_TR" are tried.
    const std::string language(tag.substr(0, tag.find('-')));
    for (const std::string& own_country :
         {language, language + "_" + text::ascii_upper(language)}) {
        if (is_installed(installed, own_country)) {
            return own_country;
        }
    }
    // The first installed name starting with "language_" wins, so the installed list's order
    // decides between, say, "de_AT" and "de_CH".
    const std::string prefix = language + "_";
    const auto first =
        std::find_if(installed.begin(), installed.end(),
                     [&](const std::string& name) { return name.starts_with(prefix); });
    if (first != installed.end()) {
        return *first;
    }
    return std::nullopt;
}

// Whether a chosen dictionary already serves a bare language ("en" after "en_GB").
bool serves(std::span<const std::string> chosen, std::string_view language) {
    return std::any_of(chosen.begin(), chosen.end(), [&](const std::string& name) {
        // Compares the part up to the first '_', so "en_GB" serves "en" but not "eng".
        return std::string_view(name).substr(0, name.find('_')) == language;
    });
}

} // namespace

std::vector<std::string> spelling_languages(std::span<const std::string> preferred,
                                            std::span<const std::string> installed) {
    std::vector<std::string> chosen;
    for (const std::string& tag : preferred) {
        // Only tags without a region are skipped; "en-US" after "en_GB" is still looked up and may
        // add "en_US".
        if (tag.find('-') == std::string::npos && serves(chosen, tag)) {
            continue;
        }
        auto dictionary = dictionary_for(tag, installed);
        // Two tags can resolve to the same dictionary: "tr" and "tr-CY" both give "tr_TR" when
        // that is the only Turkish one, and the second adds nothing.
        if (dictionary && !is_installed(chosen, *dictionary)) {
            chosen.push_back(std::move(*dictionary));
        }
    }
    return chosen;
}

} // namespace lv

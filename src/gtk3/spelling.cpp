/*
 * Chooses spell-checking languages from the user's preferred languages and the dictionaries
 * Enchant reports as installed, and turns the engine's spell checking on with them. While the main
 * window is still hidden, this waits for the window's first show.
 */
#include "gtk3/spelling.hpp"

#include "core/spelling.hpp"
#include "freedesktop/preferred_languages.hpp"
#include "gtk3/engine_languages.hpp"

#include <algorithm>
#include <enchant.h>
#include <memory>
#include <string>
#include <vector>

namespace lv::gtk3 {
namespace {

// Enchant's list callback: it keeps only each dictionary's language tag and ignores the provider
// arguments.
void add_dictionary(const char* tag, const char*, const char*, const char*, void* data) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(tag);
}

// The dictionaries the engine's spelling library (Enchant) finds, in name order; the
// engine would skip the others without a word.
std::vector<std::string> installed_dictionaries() {
    std::vector<std::string> names;
    std::unique_ptr<EnchantBroker, decltype(&enchant_broker_free)> broker(enchant_broker_init(),
                                                                          enchant_broker_free);
    if (broker) {
        enchant_broker_list_dicts(broker.get(), add_dictionary, &names);
    }
    // std::unique drops only adjacent repeats, so the sort has to come first for each tag to
    // appear once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace

void apply_spell_checking(WebKitWebContext* context) {
    const std::vector<std::string> chosen =
        spelling_languages(freedesktop::preferred_language_tags(), installed_dictionaries());
    if (chosen.empty()) {
        return; // off: the engine would otherwise guess a language from the locale
    }
    std::vector<const gchar*> list;
    list.reserve(chosen.size() + 1);
    for (const std::string& name : chosen) {
        list.push_back(name.c_str());
    }
    // The engine takes a null-terminated array. The pointers point into `chosen`, which outlives
    // the call.
    list.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context, list.data());
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

namespace {

void on_first_show(GtkWidget* window, gpointer context) {
    // It is disconnected first, so a later hide and show does not apply the languages again.
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_show),
                                         context);
    apply_spell_checking(WEBKIT_WEB_CONTEXT(context));
}

} // namespace

void apply_spell_checking_once_shown(GtkWindow* window, WebKitWebContext* context) {
    if (gtk_widget_get_visible(GTK_WIDGET(window))) {
        apply_spell_checking(context);
        return;
    }
    g_signal_connect(window, "show", G_CALLBACK(on_first_show), context);
}

} // namespace lv::gtk3

#include "gtk3/web_context.hpp"

#include "core/data_folder.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "gtk3/command_channel.hpp"
#include "gtk3/downloads.hpp"
#include "gtk3/engine_choices.hpp"
#include "gtk3/engine_languages.hpp"
#include "gtk3/local_scheme.hpp"

#ifdef LUMIVETA_AUTOMATION
#include "gtk3/automation.hpp"
#endif

namespace lv::gtk3 {
namespace {

Owned<WebKitWebsiteDataManager> make_data_manager(Shell& shell) {
    const auto folders = choose_web_data_folders(shell.desktop);
    if (!folders) {
        return own(webkit_website_data_manager_new_ephemeral());
    }
    auto manager = own(webkit_website_data_manager_new("base-data-directory", folders->data.c_str(),
                                                       "base-cache-directory",
                                                       folders->cache.c_str(), nullptr));
    if (folders->cookies) {
        // The engine's cookie jar (libsoup's SQLite database) writes each change as it
        // happens; session cookies are never written, so they end with the run.
        webkit_cookie_manager_set_persistent_storage(
            webkit_website_data_manager_get_cookie_manager(manager.get()),
            folders->cookies->c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
    return manager;
}

} // namespace

void create_web_context(Shell& shell) {
    shell.context = new_web_context(make_data_manager(shell).get());
    // Remote company pages run here: keep the web process in its sandbox.
    webkit_web_context_set_sandbox_enabled(shell.context, TRUE);
    apply_preferred_languages(shell.context);
    register_local_scheme(shell);
    register_command_channel(shell);
    connect_download_signals(shell);
#ifdef LUMIVETA_AUTOMATION
    enable_automation(shell);
#endif
}

} // namespace lv::gtk3

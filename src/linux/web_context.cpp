#include "linux/web_context.hpp"

#include "linux/command_channel.hpp"
#include "linux/data_folder.hpp"
#include "linux/downloads.hpp"
#include "linux/engine_choices.hpp"
#include "linux/glib_ptr.hpp"
#include "linux/languages.hpp"
#include "linux/local_scheme.hpp"
#include "lumiveta/build_settings.hpp"

#include <cstdio>
#include <filesystem>

#ifdef LUMIVETA_AUTOMATION
#include "linux/automation.hpp"
#endif

namespace lv::linux_shell {
namespace {

// The engine keeps cookies, storage and caches below the data and cache folders. When
// either cannot be used (a file in its place, no permission) the engine's processes would
// fail on it: this run then keeps them in memory, and says so once.
Owned<WebKitWebsiteDataManager> make_data_manager(Shell& shell) {
    const auto data = shell.desktop.data_folder();
    const std::filesystem::path cache =
        std::filesystem::path(g_get_user_cache_dir()) / std::string(settings::application_id);
    Result<void> usable = data ? prepare_writable_folder(*data / "web")
                               : Result<void>(fail("the system names no data folder"));
    if (usable) {
        usable = prepare_writable_folder(cache);
    }
    if (!usable) {
        std::fprintf(stderr, "%s: %s; this run keeps its web data in memory only\n",
                     std::string(settings::product_name).c_str(), usable.error().c_str());
        return own(webkit_website_data_manager_new_ephemeral());
    }
    const std::string base = (*data / "web").string();
    return own(webkit_website_data_manager_new("base-data-directory", base.c_str(),
                                               "base-cache-directory", cache.c_str(), nullptr));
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

} // namespace lv::linux_shell

#include "linux/web_context.hpp"

#include "linux/command_channel.hpp"
#include "linux/downloads.hpp"
#include "linux/glib_ptr.hpp"
#include "linux/local_scheme.hpp"
#include "lumiveta/build_settings.hpp"

#ifdef LUMIVETA_AUTOMATION
#include "linux/automation.hpp"
#endif

namespace lv::linux_shell {
namespace {

Owned<WebKitWebsiteDataManager> make_data_manager(Shell& shell) {
    const auto data = shell.desktop.data_folder();
    const std::string base = data ? (*data / "web").string() : std::string();
    const auto cache = own(g_build_filename(
        g_get_user_cache_dir(), std::string(settings::application_id).c_str(), nullptr));
    return own(webkit_website_data_manager_new("base-data-directory",
                                               base.empty() ? nullptr : base.c_str(),
                                               "base-cache-directory", cache.get(), nullptr));
}

} // namespace

void create_web_context(Shell& shell) {
    shell.context =
        webkit_web_context_new_with_website_data_manager(make_data_manager(shell).get());
    // Remote company pages run here: keep the web process in its sandbox.
    webkit_web_context_set_sandbox_enabled(shell.context, TRUE);
    register_local_scheme(shell);
    register_command_channel(shell);
    connect_download_signals(shell);
#ifdef LUMIVETA_AUTOMATION
    enable_automation(shell);
#endif
}

} // namespace lv::linux_shell

/*
 * Lets a WebDriver session drive the main view, and only when WEBKIT_INSPECTOR_SERVER is set. Each
 * session started on the context is given the program's name and version. Any view the driver asks
 * for is shell.view, so it never opens a second window.
 */
#include "gtk3/automation.hpp"

#include "freedesktop/glib_ptr.hpp"
#include "lumiveta/build_settings.hpp"

#include <cstdio>
#include <string>

namespace lv::gtk3 {
namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    // The existing view is returned; no new one is made.
    return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    std::unique_ptr<WebKitApplicationInfo, decltype(&webkit_application_info_unref)> info(
        webkit_application_info_new(), webkit_application_info_unref);
    // WebDriver's browserName must equal this name.
    webkit_application_info_set_name(info.get(), "lumiveta");
    unsigned major = 0, minor = 0, micro = 0;
    // Parts that sscanf cannot read stay 0; for example, "2.5" gives 2.5.0.
    std::sscanf(std::string(settings::version).c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info.get(), guint64(major), guint64(minor), guint64(micro));
    webkit_automation_session_set_application_info(session, info.get());
    // data is the Shell, passed on for on_create_web_view.
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

} // namespace

bool automation_requested() {
    return g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
}

void enable_automation(Shell& shell) {
    // Without the variable, automation stays disallowed and no handler is connected.
    if (!automation_requested()) {
        return;
    }
    webkit_web_context_set_automation_allowed(shell.context, TRUE);
    g_signal_connect(shell.context, "automation-started", G_CALLBACK(on_automation_started),
                     &shell);
}

} // namespace lv::gtk3

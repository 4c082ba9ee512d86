// The engine with nothing of ours around it: one window, one view, the start page served
// on the local scheme. The start-up benchmark measures the shell against it.
//
//   bare_engine                    the shell's engine settings: sandbox on, data and cache
//                                  folders of their own, the shell's engine choices
//   bare_engine --engine-defaults  the engine as it comes (the scheme is still needed)
//
// Options after that try one setting on top, to measure it before it is chosen:
//   --acceleration=never|always|on-demand   the view's hardware acceleration policy
//   --cache-model=viewer|local|browser      the context's cache model
//   --memory-limit=<MB>                     the web process's memory pressure limit
//   --address=<URL>                         load this address first, not the start page
//
// Reports "load <µs>" and "frame <µs>" on standard output like the shell's benchmark mode.
// A line "open <address>" on standard input loads that address; SIGTERM ends it.
#include "core/local_origin.hpp"
#include "core/local_scheme.hpp"
#include "core/main_window.hpp"
#include "gtk3/benchmark_mode.hpp"
#include "gtk3/engine_choices.hpp"
#include "gtk3/http_reply.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <optional>
#include <string>
#include <string_view>
#include <webkit2/webkit2.h>

namespace {

using namespace lv;
using namespace lv::gtk3;

constexpr std::string_view folder_name = "lumiveta-bare";

void on_local_request(WebKitURISchemeRequest* request, gpointer) {
    const char* address = webkit_uri_scheme_request_get_uri(request);
    const LocalReply reply = answer_local_file(address ? address : "");
    finish_with_static_reply(request, reply.status, reply.body, reply.headers);
}

void register_local_scheme(WebKitWebContext* context) {
    const std::string scheme(settings::local_scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_local_request, nullptr,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

// The shell's settings: folders like the shell's (under a name of their own), the sandbox
// and the engine choices.
WebKitWebContext* shell_like_context() {
    const std::string data =
        std::string(g_get_user_data_dir()) + "/" + std::string(folder_name) + "/web";
    const std::string cache = std::string(g_get_user_cache_dir()) + "/" + std::string(folder_name);
    auto* manager = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                    "base-cache-directory", cache.c_str(), nullptr);
    auto* context = new_web_context(manager);
    g_object_unref(manager);
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    return context;
}

struct Trial {
    std::optional<WebKitHardwareAccelerationPolicy> acceleration;
    std::optional<WebKitCacheModel> cache_model;
    std::optional<guint> memory_limit_mb;
    std::optional<std::string> address;
};

Trial read_trial(int argc, char** argv) {
    Trial trial;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        const auto value = arg.substr(arg.find('=') + 1);
        if (arg.starts_with("--acceleration=")) {
            trial.acceleration = value == "never" ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                                 : value == "always"
                                     ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                     : WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
        } else if (arg.starts_with("--cache-model=")) {
            trial.cache_model = value == "viewer"  ? WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER
                                : value == "local" ? WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER
                                                   : WEBKIT_CACHE_MODEL_WEB_BROWSER;
        } else if (arg.starts_with("--memory-limit=")) {
            trial.memory_limit_mb = guint(std::stoul(std::string(value)));
        } else if (arg.starts_with("--address=")) {
            trial.address = std::string(value);
        }
    }
    return trial;
}

// A context with the trial's memory limit, which can only be given at construction.
WebKitWebContext* with_memory_limit(WebKitWebContext* context, const Trial& trial) {
    if (!trial.memory_limit_mb) {
        return context;
    }
    WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(context);
    WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(pressure, *trial.memory_limit_mb);
    auto* limited =
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                        "memory-pressure-settings", pressure, nullptr));
    webkit_memory_pressure_settings_free(pressure);
    webkit_web_context_set_sandbox_enabled(limited,
                                           webkit_web_context_get_sandbox_enabled(context));
    g_object_unref(context);
    return limited;
}

gboolean on_stdin(GIOChannel* channel, GIOCondition, gpointer data) {
    gchar* line = nullptr;
    if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        g_free(line);
        return G_SOURCE_REMOVE;
    }
    std::string text(line);
    g_free(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    constexpr std::string_view open = "open ";
    if (text.starts_with(open)) {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(data), text.substr(open.size()).c_str());
    }
    return G_SOURCE_CONTINUE;
}

gboolean on_terminate(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv) {
    const bool defaults = argc > 1 && std::string_view(argv[1]) == "--engine-defaults";
    if (!defaults) {
        choose_renderer();
    }
    gtk_init(&argc, &argv);
    const Trial trial = read_trial(argc, argv);
    WebKitWebContext* context =
        with_memory_limit(defaults ? webkit_web_context_new() : shell_like_context(), trial);
    if (trial.cache_model) {
        webkit_web_context_set_cache_model(context, *trial.cache_model);
    }
    register_local_scheme(context);

    // The shell's order: window, view, load, show.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Lumiveta");
    gtk_window_set_default_size(GTK_WINDOW(window), default_window_width, default_window_height);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    if (trial.acceleration) {
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                         *trial.acceleration);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));
    // Closing hides, as in the shell: the background phase keeps the process.
    g_signal_connect(window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    report_first_load(view);
    webkit_web_view_load_uri(view, trial.address.value_or(start_page_address()).c_str());
    gtk_widget_show(window);

    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP), on_stdin, view);
    g_unix_signal_add(SIGTERM, on_terminate, nullptr);
    gtk_main();
    return 0;
}

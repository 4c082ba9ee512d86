#include "linux/application.hpp"

#include "core/autostart_entry.hpp"
#include "core/test_hosts.hpp"
#include "linux/lifecycle_signals.hpp"
#include "linux/main_window.hpp"
#include "linux/tray.hpp"
#include "linux/web_context.hpp"
#include "lumiveta/build_settings.hpp"

#include <cstdio>
#include <cstdlib>
#include <libnotify/notify.h>

namespace lv::linux_shell {

void fail_start(const std::string& error) {
    std::fprintf(stderr, "Lumiveta başlatılamadı: %s\n", error.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {

std::vector<std::string> read_test_hosts() {
#ifdef LUMIVETA_DEV
    const char* text = g_getenv("LUMIVETA_DENEME");
    return text ? parse_test_hosts(text) : std::vector<std::string>{};
#else
    return {}; // a release build admits no plain-http host
#endif
}

bool has_hidden_argument(GApplicationCommandLine* command_line) {
    int argc = 0;
    gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
    bool hidden = false;
    for (int i = 0; i < argc; ++i) {
        hidden = hidden || hidden_start_argument == argv[i];
    }
    g_strfreev(argv);
    return hidden;
}

// The start-up hook: runs once, at the first command line of the primary instance.
void run_start_up_hook(Shell& shell, GApplicationCommandLine* command_line) {
    create_main_window(shell, has_hidden_argument(command_line));
    if (const auto error = build_tray(shell)) {
        fail_start(*error);
    }
}

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    if (shell.ana == nullptr) { // the first command line of the primary instance
        run_start_up_hook(shell, command_line);
    } else {
        // A second launch handed over to us: it ends with 0 and we come forward.
        shell.desktop.bring_main_window_forward();
    }
    return 0;
}

// Reopen request (the desktop activating the running program).
void on_activate(GApplication*, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    if (shell.ana != nullptr) {
        shell.desktop.bring_main_window_forward();
    }
}

void on_quit_action(GSimpleAction*, GVariant*, gpointer data) {
    quit_shell(*static_cast<Shell*>(data));
}

// Facilities, in order; single instance came first with the bus registration.
void on_startup(GApplication* app, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    shell.durum.test_hosts = read_test_hosts(); // fixed from here on
    notify_init(std::string(settings::product_name).c_str());
    GSimpleAction* quit = g_simple_action_new("quit", nullptr);
    g_signal_connect(quit, "activate", G_CALLBACK(on_quit_action), &shell);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(quit));
    g_object_unref(quit);
    // Closing the window hides it: the program must outlive its windows until quit.
    g_application_hold(app);
    create_web_context(shell);
}

} // namespace
} // namespace lv::linux_shell

// The application type only adds a checked display opening to GTK's own start-up:
// GTK would otherwise exit(1) by itself, without the start-failure message.
struct LvApplication {
    GtkApplication parent;
};
struct LvApplicationClass {
    GtkApplicationClass parent_class;
};
G_DEFINE_TYPE(LvApplication, lv_application, GTK_TYPE_APPLICATION)

static void lv_application_startup(GApplication* app) {
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* name = gdk_get_display_arg_name();
        lv::linux_shell::fail_start(std::string("cannot open display: ") +
                                    (name                  ? name
                                     : g_getenv("DISPLAY") ? g_getenv("DISPLAY")
                                                           : ""));
    }
    G_APPLICATION_CLASS(lv_application_parent_class)->startup(app);
}
static void lv_application_class_init(LvApplicationClass* klass) {
    G_APPLICATION_CLASS(klass)->startup = lv_application_startup;
}
static void lv_application_init(LvApplication*) {}

namespace lv::linux_shell {

int start(int argc, char** argv) {
    static Shell shell;
    const std::string id(settings::application_id);
    // Unique on the session bus: a second launch hands its command line over and ends.
    shell.app = GTK_APPLICATION(g_object_new(
        lv_application_get_type(), "application-id", id.c_str(), "flags",
        GApplicationFlags(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_SEND_ENVIRONMENT),
        nullptr));
    g_signal_connect(shell.app, "startup", G_CALLBACK(on_startup), &shell);
    g_signal_connect(shell.app, "command-line", G_CALLBACK(on_command_line), &shell);
    g_signal_connect(shell.app, "activate", G_CALLBACK(on_activate), &shell);
    const int status = g_application_run(G_APPLICATION(shell.app), argc, argv);
    g_object_unref(shell.app);
    return status;
}

} // namespace lv::linux_shell

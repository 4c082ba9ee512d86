#include "gtk3/application.hpp"

#include "core/events.hpp"
#include "core/test_hosts.hpp"
#include "freedesktop/activation_token.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "freedesktop/time_scale.hpp"
#include "gtk3/activation.hpp"
#include "gtk3/engine_choices.hpp"
#include "gtk3/engine_languages.hpp"
#include "gtk3/shell.hpp"
#include "gtk3/tray_registration.hpp"
#include "gtk3/user_texts.hpp"
#include "gtk3/web_context.hpp"
#include "lumiveta/build_settings.hpp"

#include <cstdio>
#include <cstdlib>

namespace lv::gtk3 {

// A failed start is no crash: status 1, so that systemd-coredump and crash reporters keep
// no record of it.
void fail_start(const std::string& error) {
    std::fprintf(stderr, "Lumiveta başlatılamadı: %s\n", error.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

namespace {

std::vector<std::string> read_test_hosts() {
#ifdef LUMIVETA_DEV
    const char* list = g_getenv("LUMIVETA_DENEME");
    return list ? parse_test_hosts(list) : std::vector<std::string>{};
#else
    return {}; // a release build admits no plain-http host
#endif
}

// The start arguments without the program's name.
LaunchArguments launch_arguments(GApplicationCommandLine* command_line) {
    int argc = 0;
    auto argv = own(g_application_command_line_get_arguments(command_line, &argc));
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv.get()[i]);
    }
    return read_launch_arguments(arguments);
}

// Named on the stderr of the process that was started, also when it handed over; the start
// goes on, since links and options share the command line.
void name_unknown_options(GApplicationCommandLine* command_line, const LaunchArguments& arguments) {
    const Language language = user_language();
    for (const std::string& option : arguments.unknown_options) {
        g_application_command_line_printerr(command_line, "%s",
                                            unknown_option_message(option, language).c_str());
    }
}

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    const LaunchArguments arguments = launch_arguments(command_line);
    name_unknown_options(command_line, arguments);
    // A remote command line is a later launch, handed over by a process that ends with 0.
    if (g_application_command_line_get_is_remote(command_line)) {
        later_launch(shell.desktop, shell.durum, arguments);
    } else {
        first_launch(shell.desktop, shell.durum, arguments);
    }
    return 0;
}

// Reopen request (the desktop activating the running program).
void on_activate(GApplication*, gpointer data) {
    reopen(static_cast<Shell*>(data)->desktop);
}

void on_quit_action(GSimpleAction*, GVariant*, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    quit(shell.desktop, shell.durum);
}

// Facilities, in order; single instance came first with the bus registration.
void on_startup(GApplication* app, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    shell.durum.test_hosts = read_test_hosts(); // fixed from here on
    shell.durum.time_scale = freedesktop::read_time_scale();
    auto clicked = [&shell](std::optional<std::string> token, const PageNotification* page) {
        // The server's token stands in for a launch's: the window comes forward with it.
        shell.activation_token = std::move(token);
        notification_clicked(shell.desktop, shell.durum, page);
        shell.activation_token.reset();
    };
    if (auto connected = shell.notifications.connect(clicked); !connected) {
        fail_start(connected.error());
    }
    auto quit_action = own(g_simple_action_new("quit", nullptr));
    g_signal_connect(quit_action.get(), "activate", G_CALLBACK(on_quit_action), &shell);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(quit_action.get()));
    // Whether a panel shows the icon decides the close notice's words, also before the
    // icon is made.
    watch_tray_host(shell);
    // Closing the window hides it: the program must outlive its windows until quit.
    g_application_hold(app);
    create_web_context(shell);
}

} // namespace
} // namespace lv::gtk3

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
        lv::gtk3::fail_start(std::string("cannot open display: ") + (name ? name
                                                                     : g_getenv("DISPLAY")
                                                                         ? g_getenv("DISPLAY")
                                                                         : ""));
    }
    // GTK's start-up derives the X11 class from the program's name with its first letter
    // capitalised; the launcher entry's StartupWMClass is the application id as it is.
    gdk_set_program_class(std::string(lv::settings::application_id).c_str());
    G_APPLICATION_CLASS(lv_application_parent_class)->startup(app);
}
// Every launch, reopen request and action arrives between these two: the token it brought
// is kept for the window to come forward with, and only for that request.
static void lv_application_before_emit(GApplication* app, GVariant* platform_data) {
    if (auto* shell = static_cast<lv::gtk3::Shell*>(g_object_get_data(G_OBJECT(app), "lv-shell"))) {
        shell->activation_token = lv::freedesktop::activation_token(platform_data);
    }
    G_APPLICATION_CLASS(lv_application_parent_class)->before_emit(app, platform_data);
}
static void lv_application_after_emit(GApplication* app, GVariant* platform_data) {
    if (auto* shell = static_cast<lv::gtk3::Shell*>(g_object_get_data(G_OBJECT(app), "lv-shell"))) {
        shell->activation_token.reset();
    }
    G_APPLICATION_CLASS(lv_application_parent_class)->after_emit(app, platform_data);
}
static void lv_application_class_init(LvApplicationClass* klass) {
    G_APPLICATION_CLASS(klass)->startup = lv_application_startup;
    G_APPLICATION_CLASS(klass)->before_emit = lv_application_before_emit;
    G_APPLICATION_CLASS(klass)->after_emit = lv_application_after_emit;
}
static void lv_application_init(LvApplication*) {}

namespace lv::gtk3 {

namespace {

// Desktops match a window to its launcher entry by the Wayland app id or the X11 instance
// name, which GTK takes from the program's name: the application id, the entry's name (the
// X11 class follows at start-up), as GNOME's own programs are named.
void name_the_program(const std::string& id) {
    g_set_prgname(id.c_str());
}

} // namespace

int start(int argc, char** argv) {
    const bool renderer_switched_off = choose_renderer(); // before GLib starts any thread
    static Shell shell;
    shell.renderer_switched_off = renderer_switched_off;
    const std::string id(settings::application_id);
    name_the_program(id);
    // Unique on the session bus: a second launch hands its command line over and ends.
    shell.app = GTK_APPLICATION(g_object_new(
        lv_application_get_type(), "application-id", id.c_str(), "flags",
        GApplicationFlags(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_SEND_ENVIRONMENT),
        nullptr));
    g_object_set_data(G_OBJECT(shell.app), "lv-shell", &shell);
    g_signal_connect(shell.app, "startup", G_CALLBACK(on_startup), &shell);
    g_signal_connect(shell.app, "command-line", G_CALLBACK(on_command_line), &shell);
    g_signal_connect(shell.app, "activate", G_CALLBACK(on_activate), &shell);
    // Registered here, not inside the run, so that a refusal of the bus is a start failure
    // like any other and not GLib's own message with status 1.
    ErrorSlot error;
    if (!g_application_register(G_APPLICATION(shell.app), nullptr, error.out())) {
        fail_start(error.message());
    }
    const int status = g_application_run(G_APPLICATION(shell.app), argc, argv);
    g_object_unref(shell.app);
    return status;
}

} // namespace lv::gtk3

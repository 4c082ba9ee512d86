/*
 * Catches what a panel sends with a click on the tray menu, on the session bus, before the
 * indicator library dispatches it. A message filter installed by follow_tray_clicks records two
 * things in one shared, locked record: a ProvideXdgActivationToken call on the icon's object,
 * which the filter answers itself, and each "clicked" Event on the menu's object. On the main
 * thread, take_tray_click then hands both to tray_focus, clears them, and copies the chosen token
 * or click time into the Shell.
 */
#include "gtk3/tray_focus.hpp"

#include "core/events.hpp"
#include "freedesktop/glib_ptr.hpp"
#include "gtk3/indicator_paths.hpp"

#include <gdk/gdk.h>
#include <mutex>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace lv::gtk3 {
namespace {

constexpr const char* item_interface = "org.kde.StatusNotifierItem";
constexpr const char* menu_interface = "com.canonical.dbusmenu";

// Written on GDBus's worker thread (its message filter), read on the main thread: the
// filter sees a message before it is dispatched there, so a click's data is in place
// before the entry's activation is handled.
struct TrayClicks {
    std::mutex lock;
    std::string item_path;
    std::string menu_path;
    std::optional<ProvidedToken> token;
    std::optional<TrayClick> click;
};

// The one tray of the program; never freed, as the filter may run until the very end.
TrayClicks& clicks() {
    static auto* const shared = new TrayClicks;
    return *shared;
}

// True only for a call on exactly this object path, with the given member, body signature and a
// sender. A call with no interface field is accepted, since D-Bus lets a method call omit it.
bool is_call(GDBusMessage* message, const std::string& path, const char* interface,
             const char* member, const char* signature) {
    const gchar* called = g_dbus_message_get_interface(message);
    GVariant* body = g_dbus_message_get_body(message);
    return g_strcmp0(g_dbus_message_get_path(message), path.c_str()) == 0 &&
           (called == nullptr || g_strcmp0(called, interface) == 0) &&
           g_strcmp0(g_dbus_message_get_member(message), member) == 0 && body != nullptr &&
           g_variant_is_of_type(body, G_VARIANT_TYPE(signature)) &&
           g_dbus_message_get_sender(message) != nullptr;
}

// The indicator library has no such method: answered here, and not dispatched further.
GDBusMessage* keep_token(GDBusConnection* bus, GDBusMessage* message, TrayClicks& state) {
    const gchar* token = nullptr;
    // The (s) signature was already checked in is_call, so this get cannot mismatch. &s borrows
    // the string from the message body.
    g_variant_get(g_dbus_message_get_body(message), "(&s)", &token);
    {
        const std::lock_guard guard(state.lock);
        state.token = ProvidedToken{token, g_dbus_message_get_sender(message), TrayClock::now()};
    }
    const auto reply = own(g_dbus_message_new_method_reply(message));
    g_dbus_connection_send_message(bus, reply.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                   nullptr);
    // Returning null drops the message, so the filter must release the reference it was handed.
    g_object_unref(message);
    return nullptr;
}

void note_click(GDBusMessage* message, TrayClicks& state) {
    const gchar* kind = nullptr;
    guint32 timestamp = 0;
    // Only the event kind and timestamp are taken. The id and data slots get nullptr, which
    // g_variant_get treats as skipping that value.
    g_variant_get(g_dbus_message_get_body(message), "(i&svu)", nullptr, &kind, nullptr, &timestamp);
    if (g_strcmp0(kind, "clicked") != 0) {
        return;
    }
    const std::lock_guard guard(state.lock);
    state.click = TrayClick{g_dbus_message_get_sender(message), timestamp, TrayClock::now()};
}

GDBusMessage* on_message(GDBusConnection* bus, GDBusMessage* message, gboolean incoming,
                         gpointer data) {
    // Outgoing messages, and incoming replies and signals, pass through untouched.
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
        return message;
    }
    auto& state = *static_cast<TrayClicks*>(data);
    if (is_call(message, state.item_path, item_interface, "ProvideXdgActivationToken", "(s)")) {
        return keep_token(bus, message, state);
    }
    if (is_call(message, state.menu_path, menu_interface, "Event", "(isvu)")) {
        note_click(message, state);
    }
    return message;
}

bool under_x11() {
#ifdef GDK_WINDOWING_X11
    return GDK_IS_X11_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
}

} // namespace

void follow_tray_clicks(AppIndicator* indicator) {
    const auto bus = own(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    const std::string menu_path = menu_path_of(indicator);
    const auto item_path = tray_item_path(menu_path);
    // With no bus or no item path derived from the menu path, no filter is installed, and clicks
    // then bring neither a token nor a time.
    if (!bus || !item_path) {
        return;
    }
    TrayClicks& state = clicks();
    {
        const std::lock_guard guard(state.lock);
        state.item_path = *item_path;
        state.menu_path = menu_path;
    }
    // No destroy notify is given, because the state is a singleton that is never freed.
    g_dbus_connection_add_filter(bus.get(), on_message, &state, nullptr);
}

void take_tray_click(Shell& shell) {
    TrayClicks& state = clicks();
    TrayFocus focus;
    {
        const std::lock_guard guard(state.lock);
        // Reading and clearing under one lock makes each recorded token or click serve at most one
        // activation, even while the filter writes.
        focus = tray_focus(state.token, state.click, under_x11(), TrayClock::now());
        state.token.reset();
        state.click.reset();
    }
    // For any other means, both Shell fields stay as they were.
    if (focus.means == TrayFocusMeans::token) {
        shell.activation_token = focus.token;
    } else if (focus.means == TrayFocusMeans::click_time) {
        shell.activation_time = focus.timestamp;
    }
}

} // namespace lv::gtk3

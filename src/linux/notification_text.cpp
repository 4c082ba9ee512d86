/*
 * Sends desktop notifications over the session bus in two asynchronous steps. send copies the
 * title and body into a heap Outgoing holding its own bus reference and asks GetCapabilities.
 * on_capabilities takes that Outgoing back, chooses a markup-escaped or plain body, and calls
 * Notify, whose reply or error on_notified discards. connect must succeed first, or send drops
 * every notification.
 */
#include "linux/notification_text.hpp"

#include "core/notification_text.hpp"
#include "lumiveta/build_settings.hpp"

#include <memory>

namespace lv::linux_shell {
namespace {

constexpr const char* server_name = "org.freedesktop.Notifications";
constexpr const char* server_path = "/org/freedesktop/Notifications";
constexpr const char* server_interface = "org.freedesktop.Notifications";

// One notification on its way: first the capabilities question, then Notify.
struct Outgoing {
    Owned<GDBusConnection> bus;
    std::string title;
    std::optional<std::string> body;
};

// The reply is the tuple (as): child 0 is the array of capability names, scanned for
// "body-markup"; "&s" borrows each string without copying it.
bool reads_markup(GVariant* reply) {
    const auto names = own(g_variant_get_child_value(reply, 0));
    const gsize count = g_variant_n_children(names.get());
    for (gsize i = 0; i < count; ++i) {
        const gchar* name = nullptr;
        g_variant_get_child(names.get(), i, "&s", &name);
        if (g_strcmp0(name, "body-markup") == 0) {
            return true;
        }
    }
    return false;
}

void on_notified(GObject* source, GAsyncResult* result, gpointer) {
    // The answer (the server's id) or its error: neither changes anything.
    auto reply = own(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
}

void on_capabilities(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes back the Outgoing that send released, so it is freed on every path, a failed
    // capabilities call included.
    const std::unique_ptr<Outgoing> outgoing(static_cast<Outgoing*>(data));
    auto reply = own(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
    // A server that cannot say what it reads gets plain text.
    const bool markup = reply && reads_markup(reply.get());
    const std::string body = body_for_server(outgoing->body.value_or(""), markup);
    const std::string app(settings::product_name);
    // Notify's arguments: application name, replaces-id 0 for a new notification, empty icon,
    // summary, body, no actions, no hints, and expire timeout -1 for the server's default.
    g_dbus_connection_call(
        outgoing->bus.get(), server_name, server_path, server_interface, "Notify",
        g_variant_new("(susssasa{sv}i)", app.c_str(), 0U, "", outgoing->title.c_str(), body.c_str(),
                      nullptr, nullptr, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_notified, nullptr);
}

} // namespace

Result<void> Notifications::connect() {
    ErrorSlot error;
    bus_ = own(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!bus_) {
        return fail("no session bus for notifications: " + error.message());
    }
    return {};
}

void Notifications::send(std::string_view title, std::optional<std::string_view> body) {
    // Without a bus from connect, the notification is dropped silently.
    if (!bus_) {
        return;
    }
    auto outgoing = std::make_unique<Outgoing>();
    // The extra reference keeps the connection usable for the later Notify call even if this
    // object and its bus_ are gone by then.
    outgoing->bus = own(G_DBUS_CONNECTION(g_object_ref(bus_.get())));
    outgoing->title = std::string(title);
    if (body) {
        outgoing->body = std::string(*body);
    }
    // Asked every time: the server may have been replaced since the last notification.
    g_dbus_connection_call(bus_.get(), server_name, server_path, server_interface,
                           "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_capabilities,
                           outgoing.release());
}

} // namespace lv::linux_shell

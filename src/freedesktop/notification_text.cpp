/*
 * Sends desktop notifications over the session bus and routes their click signals to the owner's
 * callback. Each send makes two asynchronous steps: GetCapabilities, then Notify. A heap-allocated
 * Outgoing is passed as user data and taken back into a unique_ptr in each callback. The reply to
 * Notify gives the id and the server's unique name, which remember stores in shown_. handle
 * matches each later signal against shown_ by id and sender, and decide_notification_signal picks
 * what happens.
 */
#include "freedesktop/notification_text.hpp"

#include "core/notification_text.hpp"
#include "lumiveta/build_settings.hpp"

#include <algorithm>
#include <memory>

namespace lv::freedesktop {
namespace {

constexpr const char* server_name = "org.freedesktop.Notifications";
constexpr const char* server_path = "/org/freedesktop/Notifications";
constexpr const char* server_interface = "org.freedesktop.Notifications";

// Notifications of ours whose clicks are still awaited; older ones give way.
constexpr std::size_t max_shown_notifications = 64;

// One notification on its way: first the capabilities question, then Notify.
struct Outgoing {
    // on_notified calls remember through this pointer after send has returned.
    Notifications* owner = nullptr;
    // A reference of its own, so the connection stays alive until Notify has been sent.
    Owned<GDBusConnection> bus;
    std::string title;
    std::optional<std::string> body;
    std::string open_label;
    std::string icon;
    std::optional<PageNotification> page;
    // Set from the capabilities reply and recorded with the shown id, so a click is honoured only
    // where actions were offered.
    bool actions = false;
};

bool has_capability(GVariant* reply, const char* wanted) {
    // The reply type given in send makes the reply "(as)"; child 0 is the array of names.
    const auto names = own(g_variant_get_child_value(reply, 0));
    const gsize count = g_variant_n_children(names.get());
    for (gsize i = 0; i < count; ++i) {
        const gchar* name = nullptr;
        g_variant_get_child(names.get(), i, "&s", &name);
        if (g_strcmp0(name, wanted) == 0) {
            return true;
        }
    }
    return false;
}

void on_notified(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes ownership back, so every return below frees the Outgoing.
    const std::unique_ptr<Outgoing> outgoing(static_cast<Outgoing*>(data));
    const auto reply = own(g_dbus_connection_send_message_with_reply_finish(
        G_DBUS_CONNECTION(source), result, nullptr));
    // An error changes nothing: no click can come for a notification never shown.
    if (!reply ||
        g_dbus_message_get_message_type(reply.get()) != G_DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        g_dbus_message_get_sender(reply.get()) == nullptr) {
        return;
    }
    GVariant* body = g_dbus_message_get_body(reply.get());
    if (body == nullptr || !g_variant_is_of_type(body, G_VARIANT_TYPE("(u)"))) {
        return;
    }
    guint32 id = 0;
    g_variant_get(body, "(u)", &id);
    // No token yet; one arrives only with an ActivationToken signal.
    outgoing->owner->remember({id, g_dbus_message_get_sender(reply.get()), outgoing->actions,
                               std::nullopt, std::move(outgoing->page)});
}

GVariant* notify_arguments(const Outgoing& outgoing, bool markup) {
    const std::string body = body_for_server(outgoing.body.value_or(""), markup);
    const std::string app(settings::product_name);
    // The launcher entry carries the application id as its name.
    const std::string entry(settings::application_id);
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // "default" is the action key and open_label its visible text; both are added only when the
    // server reports "actions".
    if (outgoing.actions) {
        g_variant_builder_add(&actions, "s", "default");
        g_variant_builder_add(&actions, "s", outgoing.open_label.c_str());
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(entry.c_str()));
    // replaces_id 0 asks for a new notification, and a timeout of -1 leaves the duration to the
    // server. The builders are ended into the returned value.
    return g_variant_new("(susssasa{sv}i)", app.c_str(), 0U, outgoing.icon.c_str(),
                         outgoing.title.c_str(), body.c_str(), &actions, &hints, -1);
}

void on_capabilities(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Outgoing> outgoing(static_cast<Outgoing*>(data));
    // With no reply, both capabilities read as false, and Notify is still sent as plain text with
    // no actions.
    auto reply = own(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
    // A server that cannot say what it reads gets plain text and nothing to click.
    const bool markup = reply && has_capability(reply.get(), "body-markup");
    outgoing->actions = reply && has_capability(reply.get(), "actions");
    auto message =
        own(g_dbus_message_new_method_call(server_name, server_path, server_interface, "Notify"));
    g_dbus_message_set_body(message.get(), notify_arguments(*outgoing, markup));
    GDBusConnection* bus = outgoing->bus.get();
    // The answer names the server's unique bus name: only it may speak for this id.
    g_dbus_connection_send_message_with_reply(bus, message.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE,
                                              -1, nullptr, nullptr, on_notified,
                                              outgoing.release());
}

// NotificationClosed is handled in handle before this is reached; any other member maps to other.
ServerSignal signal_kind(std::string_view member) {
    if (member == "ActivationToken") {
        return ServerSignal::activation_token;
    }
    if (member == "ActionInvoked") {
        return ServerSignal::action_invoked;
    }
    return ServerSignal::other;
}

} // namespace

Result<void> Notifications::connect(Clicked clicked) {
    ErrorSlot error;
    bus_ = own(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!bus_) {
        return fail("no session bus for notifications: " + error.message());
    }
    clicked_ = std::move(clicked);
    // Any sender: the bus's own filtering of a well-known name is not trusted, each signal's
    // sender is compared with the server that took that notification.
    g_dbus_connection_signal_subscribe(bus_.get(), nullptr, server_interface, nullptr, server_path,
                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
    return {};
}

void Notifications::send(std::string_view title, std::optional<std::string_view> body,
                         std::string_view open_label, std::optional<PageNotification> page) {
    // Without a successful connect, send does nothing.
    if (!bus_) {
        return;
    }
    auto outgoing = std::make_unique<Outgoing>();
    outgoing->owner = this;
    outgoing->bus = own(G_DBUS_CONNECTION(g_object_ref(bus_.get())));
    outgoing->title = std::string(title);
    if (body) {
        outgoing->body = std::string(*body);
    }
    outgoing->open_label = std::string(open_label);
    // The icon is copied as it is at send time.
    outgoing->icon = icon_;
    outgoing->page = std::move(page);
    // Asked every time: the server may have been replaced since the last notification.
    g_dbus_connection_call(bus_.get(), server_name, server_path, server_interface,
                           "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_capabilities,
                           outgoing.release());
}

void Notifications::remember(Shown shown) {
    // A server may give an id again once its notification is gone.
    std::erase_if(shown_, [&](const Shown& s) { return s.id == shown.id; });
    // Entries are kept in arrival order. With 64 held, the oldest at the front goes before the
    // 65th is added.
    if (shown_.size() == max_shown_notifications) {
        shown_.erase(shown_.begin());
    }
    shown_.push_back(std::move(shown));
}

void Notifications::on_signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                              const gchar* member, GVariant* parameters, gpointer self) {
    static_cast<Notifications*>(self)->handle(sender, member, parameters);
}

void Notifications::handle(const gchar* sender, std::string_view member, GVariant* parameters) {
    guint32 id = 0;
    const gchar* text = nullptr;
    // ActionInvoked and ActivationToken carry (us), and NotificationClosed carries (uu); the id
    // comes first in each.
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        g_variant_get(parameters, "(u&s)", &id, &text);
    } else if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        g_variant_get(parameters, "(uu)", &id, nullptr);
    } else {
        return;
    }
    const auto found =
        std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.id == id; });
    const bool ours = found != shown_.end();
    // A signal with one of our ids but from another sender is ours yet not from_server.
    const bool from_server = ours && g_strcmp0(sender, found->server.c_str()) == 0;
    if (member == "NotificationClosed") {
        // A close from another sender leaves the entry in place.
        if (from_server) {
            shown_.erase(found);
        }
        return;
    }
    const NotificationSignal signal{
        signal_kind(member),    from_server,      ours,
        ours && found->actions, text ? text : "", ours && found->page.has_value()};
    switch (decide_notification_signal(signal)) {
    case ClickOutcome::ignored:
        return;
    case ClickOutcome::keep_token:
        // found is still valid here because nothing was erased. The token waits for the next
        // activation of this id.
        found->token = text;
        return;
    case ClickOutcome::bring_forward:
    case ClickOutcome::bring_forward_and_tell_page: {
        // A token is good for one activation; the entry stays until the server closes it.
        auto token = std::exchange(found->token, std::nullopt);
        // The page is copied because the callback receives only a pointer, which it can use during
        // the call.
        const std::optional<PageNotification> page = found->page;
        if (clicked_) {
            clicked_(std::move(token), page ? &*page : nullptr);
        }
        return;
    }
    }
}

} // namespace lv::freedesktop

/*
 * Keeps the tray icon registered with the panel's StatusNotifier watcher while that watcher comes
 * and goes. One WatcherFollower, created by follow_status_notifier_watcher and freed only by
 * forget_watcher_follower, is the user data of every callback here. The name watch and the
 * watcher's item signals become TrayWatcherEvents, each handed to act, which asks
 * next_tray_registration_step what to do, drops any pending look, registers the icon again if told
 * to, and may plan a timed look. A look reads RegisteredStatusNotifierItems and reports whether
 * this connection's item is listed, which feeds act again.
 */
#include "freedesktop/status_notifier_watcher.hpp"

#include "core/events.hpp"
#include "freedesktop/time_scale.hpp"
#include "lumiveta/build_settings.hpp"

#include <cstdio>

namespace lv::freedesktop {
namespace {

constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";
constexpr const char* watcher_path = "/StatusNotifierWatcher";
constexpr const char* watcher_interface = "org.kde.StatusNotifierWatcher";

} // namespace

struct WatcherFollower {
    explicit WatcherFollower(const Durum& d) : durum(d) {}
    // Held by reference, so the Durum passed in must outlive the follower.
    const Durum& durum;
    // The session connection the indicator exports the icon on (GLib's shared one), and the
    // icon's object path there; without either, only the watcher's presence is followed.
    Owned<GDBusConnection> bus;
    std::string item_path;
    // The state next_tray_registration_step reads and updates on each event.
    TrayRegistration registration;
    guint name_watch = 0;
    guint subscription = 0;
    // GLib source id of the timer for the next look; 0 while none is planned.
    guint planned_look = 0;
    // Cancels the Get call in flight; empty while no call is pending.
    Owned<GCancellable> looking;
};

namespace {

void act(WatcherFollower& follower, TrayWatcherEvent event);

std::string_view unique_name(const WatcherFollower& follower) {
    const gchar* name = g_dbus_connection_get_unique_name(follower.bus.get());
    return name != nullptr ? name : "";
}

// No reply is awaited or checked, and NO_AUTO_START keeps the call from launching a watcher that
// is not running; a later signal or look tells the outcome.
void register_icon(WatcherFollower& follower) {
    std::fprintf(stderr, "%s: the panel does not list the tray icon; registering it again\n",
                 std::string(settings::product_name).c_str());
    std::fflush(stderr);
    // The watcher records the sender's name with the path: the same connection the
    // indicator registers from, so the panel cannot tell the two registrations apart.
    g_dbus_connection_call(follower.bus.get(), watcher_name, watcher_path, watcher_interface,
                           "RegisterStatusNotifierItem",
                           g_variant_new("(s)", follower.item_path.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
}

// The reply is (v) with the property boxed inside; anything but a string array counts as not
// listed, so a malformed answer leads to found_missing.
bool lists_own_item(GVariant* reply, std::string_view unique_name) {
    const auto boxed = own(g_variant_get_child_value(reply, 0));
    const auto entries = own(g_variant_get_variant(boxed.get()));
    if (!g_variant_is_of_type(entries.get(), G_VARIANT_TYPE_STRING_ARRAY)) {
        return false;
    }
    const gsize count = g_variant_n_children(entries.get());
    for (gsize i = 0; i < count; ++i) {
        const gchar* entry = nullptr;
        g_variant_get_child(entries.get(), i, "&s", &entry);
        if (is_own_tray_entry(entry, unique_name)) {
            return true;
        }
    }
    return false;
}

void on_looked(GObject* source, GAsyncResult* result, gpointer data) {
    GError* failure = nullptr;
    const auto reply =
        own(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure));
    const auto error = own(failure);
    // Checked before data is touched: after forget_watcher_follower the cancelled call still
    // completes here, and the follower may already be freed.
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return; // an event overtook this look
    }
    auto& follower = *static_cast<WatcherFollower*>(data);
    // The call has finished, so its cancellable is released and drop_looks in act has nothing left
    // to cancel.
    follower.looking.reset();
    if (!reply) {
        act(follower, TrayWatcherEvent::look_failed);
        return;
    }
    act(follower, lists_own_item(reply.get(), unique_name(follower))
                      ? TrayWatcherEvent::found_listed
                      : TrayWatcherEvent::found_missing);
}

// Runs once (G_SOURCE_REMOVE); planned_look is cleared first because the id is void after this
// returns and must not reach g_source_remove.
gboolean on_look_time(gpointer data) {
    auto& follower = *static_cast<WatcherFollower*>(data);
    follower.planned_look = 0;
    follower.looking = own(g_cancellable_new());
    // The (v) reply type is required; a reply of another type arrives as an error and becomes
    // look_failed.
    g_dbus_connection_call(
        follower.bus.get(), watcher_name, watcher_path, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", watcher_interface, "RegisteredStatusNotifierItems"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, follower.looking.get(),
        on_looked, &follower);
    return G_SOURCE_REMOVE;
}

// Forgets the planned look and the one in flight: what they would find is out of date.
void drop_looks(WatcherFollower& follower) {
    if (follower.planned_look != 0) {
        g_source_remove(follower.planned_look);
        follower.planned_look = 0;
    }
    if (follower.looking) {
        g_cancellable_cancel(follower.looking.get());
        follower.looking.reset();
    }
}

void act(WatcherFollower& follower, TrayWatcherEvent event) {
    // The step is taken even without a bus or item path, so the registration state follows the
    // watcher in every case; only the D-Bus actions are skipped.
    const TrayRegistrationStep step = next_tray_registration_step(follower.registration, event);
    if (!follower.bus || follower.item_path.empty()) {
        return;
    }
    // Dropping before planning keeps at most one look planned or in flight at a time.
    drop_looks(follower);
    if (step.register_icon) {
        register_icon(follower);
    }
    if (step.look_after) {
        // The delay is scaled by durum's time factor before the timer is armed.
        follower.planned_look = freedesktop::add_scaled_timeout(follower.durum, *step.look_after,
                                                                on_look_time, &follower);
    }
}

void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    act(*static_cast<WatcherFollower*>(data), TrayWatcherEvent::appeared);
}

void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
    act(*static_cast<WatcherFollower*>(data), TrayWatcherEvent::vanished);
}

void on_host_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    *static_cast<bool*>(data) = true;
}

void on_host_vanished(GDBusConnection*, const gchar*, gpointer data) {
    *static_cast<bool*>(data) = false;
}

// Only a signal carrying one string that names this connection's own item is acted on; other
// programs' items on the same watcher are ignored.
void on_watcher_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* signal, GVariant* parameters, gpointer data) {
    auto& follower = *static_cast<WatcherFollower*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)"))) {
        return;
    }
    const gchar* entry = nullptr;
    g_variant_get(parameters, "(&s)", &entry);
    if (!is_own_tray_entry(entry, unique_name(follower))) {
        return;
    }
    if (g_strcmp0(signal, "StatusNotifierItemRegistered") == 0) {
        act(follower, TrayWatcherEvent::item_registered);
    } else if (g_strcmp0(signal, "StatusNotifierItemUnregistered") == 0) {
        act(follower, TrayWatcherEvent::item_unregistered);
    }
}

} // namespace

// The watch id is not kept, so the watch lasts until the process ends and `shown` must live as
// long.
void watch_status_notifier_host(bool& shown) {
    g_bus_watch_name(G_BUS_TYPE_SESSION, watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                     on_host_appeared, on_host_vanished, &shown, nullptr);
}

// The signal subscription exists only with both a bus and an item path, while the name watch is
// set up in every case.
WatcherFollower* follow_status_notifier_watcher(const Durum& durum, Owned<GDBusConnection> bus,
                                                std::string item_path) {
    auto* follower = new WatcherFollower(durum);
    follower->bus = std::move(bus);
    follower->item_path = std::move(item_path);
    if (follower->bus && !follower->item_path.empty()) {
        follower->subscription = g_dbus_connection_signal_subscribe(
            follower->bus.get(), watcher_name, watcher_interface, nullptr, watcher_path, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, on_watcher_signal, follower, nullptr);
    }
    // Panels come and go (an extension switched off, a panel restarted): follow the watcher
    // through which they show the icon, for as long as the program runs.
    follower->name_watch =
        g_bus_watch_name(G_BUS_TYPE_SESSION, watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                         on_watcher_appeared, on_watcher_vanished, follower, nullptr);
    return follower;
}

// Looks are dropped first so that no timer fires on the freed follower; a cancelled reply still
// arrives and returns early in on_looked.
void forget_watcher_follower(gpointer data) {
    auto* follower = static_cast<WatcherFollower*>(data);
    drop_looks(*follower);
    if (follower->subscription != 0) {
        g_dbus_connection_signal_unsubscribe(follower->bus.get(), follower->subscription);
    }
    g_bus_unwatch_name(follower->name_watch);
    delete follower;
}

} // namespace lv::freedesktop

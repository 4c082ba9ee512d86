// What a click on one of our notifications does: the server's signals about it are read
// only from the server it was sent to and only for our own ids; the click brings the
// window forward and, for a notification a company page polled, tells that page.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"

#include <string>
#include <string_view>

namespace lv {

// The click event a page hears of, and which page: only the one that sent it.
struct PageNotification {
    std::string origin; // the page shown when the notification was sent
    // {"actionId":"tap","notification":{"id":…,"data":…}}, the notification's own id and
    // data from the poll; valid UTF-8 JSON text.
    std::string event;
    bool operator==(const PageNotification&) const = default;
};

// The page event of a click on the notification with the page's `id` and `data_json` (a
// JSON text; "null" when the poll gave none).
PageNotification page_notification(std::string_view origin, std::string_view id,
                                   std::string_view data_json);

// A signal of the notification server (org.freedesktop.Notifications).
enum class ServerSignal { activation_token, action_invoked, other };
struct NotificationSignal {
    ServerSignal kind = ServerSignal::other;
    bool from_server_sent_to = false; // its sender is the bus name that answered our Notify
    bool ours = false;                // the id is one of our notifications still shown
    bool actions_offered = false;     // that notification was sent with the default action
    std::string_view action;          // the action key of ActionInvoked
    bool for_page = false;            // a company page polled that notification
};

enum class ClickOutcome { ignored, keep_token, bring_forward, bring_forward_and_tell_page };

ClickOutcome decide_notification_signal(const NotificationSignal& signal);

// The user clicked a notification: the window comes forward (with the token the caller
// put in place) and the page that sent it, if it is still shown, hears of the click.
void notification_clicked(Desktop& desktop, Durum& durum, const PageNotification* page);

} // namespace lv

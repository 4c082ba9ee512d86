#include "core/notification_click.hpp"

#include "core/page_event.hpp"
#include "text/utf8.hpp"

#include <nlohmann/json.hpp>

namespace lv {

PageNotification page_notification(std::string_view origin, std::string_view id,
                                   std::string_view data_json) {
    using Json = nlohmann::json;
    Json data = Json::parse(data_json, nullptr, /*allow_exceptions=*/false);
    if (data.is_discarded()) {
        data = nullptr;
    }
    const Json event = {{"actionId", "tap"},
                        {"notification", {{"id", text::to_valid_utf8(id)}, {"data", data}}}};
    return {std::string(origin), event.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

ClickOutcome decide_notification_signal(const NotificationSignal& signal) {
    // Warning: any program on the bus may send these signals; only the server that holds
    // the notification speaks for it.
    if (!signal.from_server_sent_to || !signal.ours) {
        return ClickOutcome::ignored;
    }
    switch (signal.kind) {
    case ServerSignal::activation_token:
        return ClickOutcome::keep_token;
    case ServerSignal::action_invoked:
        // Without the action offered nothing was there to click.
        if (!signal.actions_offered || signal.action != "default") {
            return ClickOutcome::ignored;
        }
        return signal.for_page ? ClickOutcome::bring_forward_and_tell_page
                               : ClickOutcome::bring_forward;
    case ServerSignal::other:
        break;
    }
    return ClickOutcome::ignored;
}

void notification_clicked(Desktop& desktop, Durum& durum, const PageNotification* page) {
    desktop.bring_main_window_forward();
    if (page == nullptr || durum.bridged_page.get() != page->origin) {
        return; // another page is shown now: the click is not its business
    }
    desktop.evaluate_in_main_window(guarded_hook_script(
        "PushNotifications", "pushNotificationActionPerformed", page->event, page->origin));
}

} // namespace lv

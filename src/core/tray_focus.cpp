#include "core/tray_focus.hpp"

namespace lv {
namespace {

bool token_fits(const ProvidedToken& token, const TrayClick& click) {
    return !token.token.empty() && token.token.size() <= tray_token_limit &&
           token.sender == click.sender && token.at <= click.at &&
           click.at - token.at <= tray_token_bound;
}

} // namespace

TrayFocus tray_focus(const std::optional<ProvidedToken>& token,
                     const std::optional<TrayClick>& click, bool x11, TrayClock::time_point now) {
    // An activation with no click just before it (a keyboard in a menu the program drew
    // itself) has nothing to show for it.
    if (!click || click->at > now || now - click->at > tray_click_bound) {
        return {};
    }
    if (token && token_fits(*token, *click)) {
        return {TrayFocusMeans::token, token->token, 0};
    }
    if (x11 && click->timestamp != 0) {
        return {TrayFocusMeans::click_time, {}, click->timestamp};
    }
    return {};
}

} // namespace lv

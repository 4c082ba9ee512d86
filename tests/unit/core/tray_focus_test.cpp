/*
 * Checks how `tray_focus` picks a way to raise the window after a tray click: a token the panel
 * provided, or under X11 the click's timestamp, or nothing. In the cases, a token counts only when
 * it is non-empty, no longer than `tray_token_limit`, and sent by the same bus peer as the click.
 * It must also be dated between 60 seconds before the click and the click's own instant. The click
 * itself counts only from its instant up to 5 seconds after it. Without a usable token, X11 falls
 * back to a nonzero click time, and Wayland gets nothing.
 */
#include "core/tray_focus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lv {
namespace {

using std::chrono::seconds;

// A fixed instant far from the clock's epoch, so that token times before and after the click are
// easy to express.
const TrayClock::time_point start{seconds(1000)};
// The panel's unique bus name, used both as the click's sender and as the peer a token comes from.
constexpr const char* panel = ":1.7";

struct Case {
    const char* what;
    // `std::nullopt` stands for a panel that sent no token, as in the GNOME cases.
    std::optional<ProvidedToken> token;
    std::optional<TrayClick> click;
    bool x11;
    // The time from the click to the moment of the decision; a negative value puts the click in
    // the future.
    seconds after_click;
    TrayFocus expected;
};

TrayFocus with_token(const char* token) {
    // A token result carries a zero click time.
    return {TrayFocusMeans::token, token, 0};
}

TrayFocus at_time(std::uint32_t timestamp) {
    // A click-time result carries an empty token.
    return {TrayFocusMeans::click_time, {}, timestamp};
}

TEST(TrayFocus, TheMeansFollowWhatThePanelSentWithTheClick) {
    // `timeless` has timestamp 0, which the cases treat as a click without a usable time.
    const TrayClick click{panel, 4242, start};
    const TrayClick timeless{panel, 0, start};
    const ProvidedToken token{"kwin-token", panel, start - seconds(1)};
    const std::vector<Case> cases{
        {"Plasma: token, then the click", token, click, false, seconds(0),
         with_token("kwin-token")},
        {"the token wins under X11 too", token, click, true, seconds(0), with_token("kwin-token")},
        {"token at the click's instant", ProvidedToken{"t", panel, start}, click, false, seconds(0),
         with_token("t")},
        {"the menu stayed open a while", ProvidedToken{"t", panel, start - seconds(60)}, click,
         false, seconds(0), with_token("t")},
        {"a token from long before",
         ProvidedToken{"t", panel, start - seconds(61)},
         click,
         false,
         seconds(0),
         {}},
        {"a token from long before, X11", ProvidedToken{"t", panel, start - seconds(61)}, click,
         true, seconds(0), at_time(4242)},
        {"another peer's token",
         ProvidedToken{"t", ":1.9", start - seconds(1)},
         click,
         false,
         seconds(0),
         {}},
        {"another peer's token, X11", ProvidedToken{"t", ":1.9", start - seconds(1)}, click, true,
         seconds(0), at_time(4242)},
        {"a token after the click",
         ProvidedToken{"t", panel, start + seconds(1)},
         click,
         false,
         seconds(1),
         {}},
        {"an empty token", ProvidedToken{"", panel, start}, click, false, seconds(0), {}},
        {"a token too long",
         ProvidedToken{std::string(tray_token_limit + 1, 'a'), panel, start},
         click,
         false,
         seconds(0),
         {}},
        {"a token at the length bound",
         ProvidedToken{std::string(tray_token_limit, 'a'), panel, start}, click, false, seconds(0),
         with_token(std::string(tray_token_limit, 'a').c_str())},
        {"GNOME under X11: the click's time", std::nullopt, click, true, seconds(0), at_time(4242)},
        {"GNOME under Wayland: nothing to show", std::nullopt, click, false, seconds(0), {}},
        {"X11 without a time", std::nullopt, timeless, true, seconds(0), {}},
        {"no click seen", token, std::nullopt, true, seconds(0), {}},
        {"the click within its bound", std::nullopt, click, true, seconds(5), at_time(4242)},
        {"a click from long before", token, click, true, seconds(6), {}},
        {"a click in the future", token, click, true, seconds(-1), {}},
    };
    for (const Case& c : cases) {
        // The decision is made at `start + after_click`, and the click itself is always at
        // `start`.
        EXPECT_EQ(tray_focus(c.token, c.click, c.x11, start + c.after_click), c.expected) << c.what;
    }
}

} // namespace
} // namespace lv

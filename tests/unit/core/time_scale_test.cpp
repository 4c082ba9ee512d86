/*
 * Checks how a time-scale text is parsed and how waits are shortened by the factor. The cases
 * accept plain decimals above zero up to one, such as ".5". Signs, exponents, spaces, commas,
 * zero, values above one and the very long fraction all give 1.0, which keeps the real times.
 * `scaled` rounds to whole milliseconds with halves going up, and it never returns zero. The last
 * test fixes the real waits used by page recovery, first load and tray registration, both as they
 * are and at one twentieth.
 */
#include "core/time_scale.hpp"

#include "core/first_load.hpp"
#include "core/page_recovery.hpp"
#include "core/tray_registration.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace lv {
namespace {

using std::chrono::milliseconds;

TEST(TimeScale, OnlyAPlainFactorUpToOneShortensTheWaits) {
    const std::pair<std::string_view, double> cases[] = {
        {"0.05", 0.05},
        {"1", 1.0},
        {".5", 0.5},
        {"0.5", 0.5},
        {"1.0", 1.0},
        {"0.001", 0.001},
        // Everything else runs the real times.
        {"", 1.0},
        {"0", 1.0},
        {"0.0", 1.0},
        {"2", 1.0},
        {"1.5", 1.0},
        {"-0.5", 1.0},
        {"+0.5", 1.0},
        {"5e-2", 1.0},
        {"inf", 1.0},
        {"nan", 1.0},
        {".", 1.0},
        {"0..5", 1.0},
        {"0.5.", 1.0},
        {" 0.5", 1.0},
        {"0.5 ", 1.0},
        {"0,5", 1.0},
        {"0.00000000000000001", 1.0},
    };
    for (const auto& [text, scale] : cases) {
        // `EXPECT_DOUBLE_EQ` allows a few units of rounding, so ".5" and "0.5" need only come out
        // next to 0.5.
        EXPECT_DOUBLE_EQ(parse_time_scale(text), scale) << '"' << text << '"';
    }
}

TEST(TimeScale, ScalesToWholeMillisecondsAndNeverToNothing) {
    struct Case {
        milliseconds real;
        double scale;
        milliseconds expected;
    };
    // Worked values: 1'500 × 0.3 gives 450 ms, 3 × 0.5 gives 1.5, which rounds up to 2, and 10 ×
    // 0.001 gives 0.01, which is raised to the 1 ms floor, as is 0 ms.
    const Case cases[] = {
        {milliseconds(60'000), 1.0, milliseconds(60'000)},
        {milliseconds(60'000), 0.05, milliseconds(3'000)},
        {milliseconds(20'000), 0.05, milliseconds(1'000)},
        {milliseconds(1'800'000), 0.001, milliseconds(1'800)},
        {milliseconds(1'500), 0.3, milliseconds(450)},
        {milliseconds(3), 0.5, milliseconds(2)}, // 1.5 rounds up
        {milliseconds(10), 0.001, milliseconds(1)},
        {milliseconds(0), 0.05, milliseconds(1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scaled(c.real, c.scale), c.expected) << c.real.count() << " × " << c.scale;
    }
}

// The waits a test build shortens, at the real values a release build keeps, and at the
// factor the end-to-end tests use.
TEST(TimeScale, TheRealWaitsAndTheirShortenedForms) {
    using std::chrono::seconds;
    struct Case {
        const char* wait;
        milliseconds real;
        milliseconds expected_real;
        milliseconds expected_at_a_twentieth;
    };
    // `retry_pause(99)` shows that a high count stays at the 1'800 s ceiling, and 1'800 s at a
    // twentieth is 90'000 ms.
    const Case cases[] = {
        {"hang bound, shown", hang_bound(true), seconds(20), milliseconds(1'000)},
        {"hang bound, hidden", hang_bound(false), seconds(60), milliseconds(3'000)},
        {"first retry pause", retry_pause(0), seconds(60), milliseconds(3'000)},
        {"last retry pause", retry_pause(99), seconds(1'800), milliseconds(90'000)},
        {"first-load bound", first_load_bound, milliseconds(3'000), milliseconds(150)},
        {"start page's stay", start_page_stay, milliseconds(1'500), milliseconds(75)},
        {"tray's first look", tray_first_look, milliseconds(3'000), milliseconds(150)},
        {"tray's look after the first registration", tray_look_pause(0), milliseconds(2'000),
         milliseconds(100)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.real, c.expected_real) << c.wait;
        // A factor of 1.0 must give back each wait unchanged.
        EXPECT_EQ(scaled(c.real, 1.0), c.expected_real) << c.wait;
        EXPECT_EQ(scaled(c.real, 0.05), c.expected_at_a_twentieth) << c.wait;
    }
}

} // namespace
} // namespace lv

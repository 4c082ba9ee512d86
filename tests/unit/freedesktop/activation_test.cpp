/*
 * Checks activation_token, which picks the startup token a launch brought from GVariant platform
 * data. A direct platform entry wins over the launch's environment list, and in each place the
 * Wayland name wins over the X11 one. Empty values and variable names that only start alike count
 * as no token.
 */
#include "freedesktop/activation_token.hpp"

#include "freedesktop/glib_ptr.hpp"

#include <gtest/gtest.h>

namespace lv::freedesktop {
namespace {

struct TokenCase {
    const char* name;
    const char* platform_data; // GVariant text
    std::optional<std::string> token;
};

class ActivationTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(ActivationTokenTest, FindsTheTokenTheLaunchBrought) {
    // Parsing gives a floating variant. ref_sink takes that reference so that own can release the
    // variant when the test ends.
    auto data = own(g_variant_ref_sink(g_variant_new_parsed(GetParam().platform_data)));
    EXPECT_EQ(activation_token(data.get()), GetParam().token);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ActivationTokenTest,
    ::testing::Values(
        TokenCase{"none", "@a{sv} {}", std::nullopt},
        TokenCase{"x11_startup_id", "{'desktop-startup-id': <'launcher-1_TIME42'>}",
                  "launcher-1_TIME42"},
        TokenCase{"wayland_token_first",
                  "{'desktop-startup-id': <'x11'>, 'activation-token': <'wl'>}", "wl"},
        TokenCase{"empty_entries_are_none", "{'desktop-startup-id': <''>}", std::nullopt},
        TokenCase{"from_the_second_launchs_environment",
                  "{'environ': <[b'PATH=/bin', b'DESKTOP_STARTUP_ID=env-1_TIME7']>}",
                  "env-1_TIME7"},
        TokenCase{"wayland_variable_first",
                  "{'environ': <[b'DESKTOP_STARTUP_ID=x', b'XDG_ACTIVATION_TOKEN=w']>}", "w"},
        TokenCase{"platform_entry_before_environment",
                  "{'desktop-startup-id': <'p'>, 'environ': <[b'DESKTOP_STARTUP_ID=e']>}", "p"},
        TokenCase{"similar_names_do_not_count",
                  "{'environ': <[b'DESKTOP_STARTUP_IDX=a', b'DESKTOP_STARTUP_ID=']>}",
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ActivationToken, NoPlatformDataMeansNoToken) {
    EXPECT_EQ(activation_token(nullptr), std::nullopt);
}

} // namespace
} // namespace lv::freedesktop

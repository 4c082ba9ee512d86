/*
 * Tests outside_address, which checks an address and returns its serialised form or nothing, and
 * open_outside, which hands that form to the desktop's opener or returns cannot_open_text without
 * calling it. As the table shows, only http, https, mailto and tel pass; scheme and host are
 * lowercased, surrounding spaces are trimmed, and addresses longer than 4000 bytes are refused.
 */
#include "core/open_outside.hpp"

#include "fake_desktop.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

// Nothing on success, the error text on failure.
std::optional<std::string> error_of(const Result<void>& result) {
    return result ? std::nullopt : std::optional<std::string>(result.error());
}

struct Case {
    std::string input;
    std::optional<std::string> handed_over; // nothing: refused
};

// Cuts the printed input to 80 characters so the 4000-byte rows do not flood the failure output.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.input.substr(0, 80);
}

class OutsideAddressTest : public ::testing::TestWithParam<Case> {};

TEST_P(OutsideAddressTest, ChecksAndSerialises) {
    EXPECT_EQ(outside_address(GetParam().input), GetParam().handed_over);
}

// An address of exactly `bytes` bytes: https://a.example/ followed by 'x's.
std::string address_of_length(std::size_t bytes) {
    // The prefix is 18 bytes, so 4000 appends 3982 'x's; bytes must be at least 18.
    std::string address = "https://a.example/";
    address.append(bytes - address.size(), 'x');
    return address;
}

// 4000 bytes is accepted and 4001 refused, so the bound is inclusive; a bare host gains the "/"
// path.
INSTANTIATE_TEST_SUITE_P(
    Table, OutsideAddressTest,
    ::testing::Values(
        Case{"https://example.com", "https://example.com/"},
        Case{"HTTPS://Example.COM/a?b#c", "https://example.com/a?b#c"},
        Case{"http://evil.test/x", "http://evil.test/x"},
        Case{"mailto:a@b.example", "mailto:a@b.example"}, Case{"tel:+90 212", "tel:+90 212"},
        Case{"  https://example.com/  ", "https://example.com/"},
        Case{address_of_length(4000), address_of_length(4000)},
        Case{address_of_length(4001), std::nullopt}, Case{"", std::nullopt},
        Case{"/relative/path", std::nullopt}, Case{"example.com", std::nullopt},
        Case{"file:///etc/passwd", std::nullopt}, Case{"javascript:alert(1)", std::nullopt},
        Case{"data:text/html,<b>x</b>", std::nullopt}, Case{"ftp://example.com/", std::nullopt},
        Case{"lumiveta://giris?h=a", std::nullopt}, Case{"https://", std::nullopt},
        Case{"https://exa mple.com/", std::nullopt}));

TEST(OpenOutside, RefusalGivesTheFixedTextAndOpensNothing) {
    testing::FakeDesktop desktop;
    EXPECT_EQ(error_of(open_outside(desktop, "file:///etc/passwd")), std::string(cannot_open_text));
    // A refused address never reaches the opener.
    EXPECT_TRUE(desktop.opened.empty());
}

TEST(OpenOutside, HandsTheSerialisedFormToTheOpener) {
    testing::FakeDesktop desktop;
    EXPECT_EQ(error_of(open_outside(desktop, "HTTPS://Example.com")), std::nullopt);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://example.com/"});
}

TEST(OpenOutside, PassesTheOpenersOwnError) {
    testing::FakeDesktop desktop;
    desktop.opener_error = "Operation not supported";
    // The opener's own message is returned as it is, not replaced by the fixed text.
    EXPECT_EQ(error_of(open_outside(desktop, "tel:123")), "Operation not supported");
}

} // namespace
} // namespace lv

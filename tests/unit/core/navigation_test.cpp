#include "core/navigation.hpp"

#include "fake_desktop.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

using testing::FakeDesktop;

TEST(Navigation, AdmittedLoadsAndOpensNothing) {
    FakeDesktop desktop;
    EXPECT_EQ(check_navigation(desktop, "https://www.kelmar.example/", {}),
              NavigationDecision::load);
    EXPECT_TRUE(desktop.opened.empty());
}

TEST(Navigation, OutsideWebAddressLoadsSoThePageLoadCheckCanTakeItOut) {
    FakeDesktop desktop;
    EXPECT_EQ(check_navigation(desktop, "https://evil.test/", {}), NavigationDecision::load);
    EXPECT_TRUE(desktop.opened.empty());
}

TEST(Navigation, MailAndTelephoneGoOutAndThePageStays) {
    FakeDesktop desktop;
    EXPECT_EQ(check_navigation(desktop, "mailto:a@b.example", {}), NavigationDecision::ignore);
    EXPECT_EQ(check_navigation(desktop, "tel:+90212", {}), NavigationDecision::ignore);
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"mailto:a@b.example", "tel:+90212"}));
}

TEST(Navigation, RefusedDoesNothingAtAll) {
    FakeDesktop desktop;
    for (const char* address : {"file:///etc/passwd", "ftp://a.example/", "not a url", ""}) {
        EXPECT_EQ(check_navigation(desktop, address, {}), NavigationDecision::ignore) << address;
    }
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(desktop.navigations.empty());
}

TEST(NewWindow, OpensOutsideWhateverTheClass) {
    FakeDesktop desktop;
    handle_new_window(desktop, "https://www.kelmar.example/pano");
    handle_new_window(desktop, "file:///etc/passwd");
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://www.kelmar.example/pano"});
}

TEST(PageLoad, FinishedAdmittedPageBecomesTheLastAdmitted) {
    FakeDesktop desktop;
    Durum durum;
    check_page_load(desktop, durum, "https://www.kelmar.example/pano", LoadStage::started);
    EXPECT_FALSE(durum.last_admitted_page.get());
    check_page_load(desktop, durum, "https://www.kelmar.example/pano", LoadStage::finished);
    ASSERT_TRUE(durum.last_admitted_page.get());
    EXPECT_EQ(durum.last_admitted_page.get()->href(), "https://www.kelmar.example/pano");
    EXPECT_TRUE(desktop.navigations.empty());
}

TEST(PageLoad, ForeignPageGoesToTheBrowserAndTheWindowReturns) {
    FakeDesktop desktop;
    Durum durum;
    check_page_load(desktop, durum, "lvapp://localhost/index.html?degistir=1", LoadStage::finished);
    check_page_load(desktop, durum, "https://evil.test/landing", LoadStage::started);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://evil.test/landing"});
    EXPECT_EQ(desktop.navigations,
              std::vector<std::string>{"lvapp://localhost/index.html?degistir=1"});
}

TEST(PageLoad, WithNoAdmittedPageYetTheWindowGoesToTheStartPage) {
    FakeDesktop desktop;
    Durum durum;
    check_page_load(desktop, durum, "ftp://a.example/", LoadStage::finished);
    EXPECT_TRUE(desktop.opened.empty()); // only web addresses are handed to the browser
    EXPECT_EQ(desktop.navigations, std::vector<std::string>{"lvapp://localhost/index.html"});
}

} // namespace
} // namespace lv

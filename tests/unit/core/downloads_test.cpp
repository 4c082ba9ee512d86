#include "core/downloads.hpp"

#include "core/texts.hpp"
#include "fake_desktop.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lv {
namespace {

namespace fs = std::filesystem;
using testing::FakeDesktop;
using testing::Notification;

class Downloads : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("lv-download-events-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        desktop_.downloads = root_ / "Downloads";
    }
    void TearDown() override { fs::remove_all(root_); }
    std::optional<fs::path> request(std::string_view name) {
        return download_requested(desktop_, durum_, name, root_ / "home");
    }

    fs::path root_;
    FakeDesktop desktop_;
    Durum durum_;
};

TEST_F(Downloads, SavedInTheDownloadsFolderWhichIsMadeWhenMissing) {
    ASSERT_FALSE(fs::exists(root_ / "Downloads"));
    EXPECT_EQ(request("rapor.pdf"), root_ / "Downloads" / "rapor.pdf");
    EXPECT_TRUE(fs::is_directory(root_ / "Downloads"));
    EXPECT_EQ(durum_.last_download_name.get(), "rapor.pdf");
    EXPECT_EQ(request(".env"), root_ / "Downloads" / "indirme.env");
    EXPECT_EQ(durum_.last_download_name.get(), "indirme.env");
    EXPECT_TRUE(fs::is_empty(root_ / "Downloads")); // choosing writes nothing
}

TEST_F(Downloads, WithoutADownloadsFolderTheEnginesPlaceGetsASafeName) {
    desktop_.downloads.reset();
    EXPECT_EQ(request(".bashrc"), root_ / "home" / "indirme.bashrc");
    EXPECT_EQ(request("../x"), root_ / "home" / "indirme.._x");
}

TEST_F(Downloads, EndNotifiesOnceWithTheTextOfTheOutcomeAndTheSavedName) {
    struct Case {
        std::optional<std::string> language;
        bool succeeded;
        std::string title;
    };
    const Case cases[] = {
        {"en_GB.UTF-8", true, "Saved to your Downloads folder"},
        {"en_GB.UTF-8", false, "The download could not be completed"},
        {"tr_TR.UTF-8", true, "İndirilenler klasörüne kaydedildi"},
        {"TR", false, "İndirme tamamlanamadı"},
        {std::nullopt, false, "The download could not be completed"},
    };
    for (const auto& c : cases) {
        desktop_.notifications.clear();
        desktop_.language = c.language;
        const auto destination = request("a:b.txt");
        download_ended(desktop_, durum_, destination, c.succeeded);
        EXPECT_EQ(desktop_.notifications,
                  (std::vector<Notification>{{c.title, std::string("a_b.txt")}}));
    }
}

TEST_F(Downloads, WithoutAReportedPathTheLastRequestedNameIsShown) {
    request("birinci.csv");
    request("ikinci.csv");
    download_ended(desktop_, durum_, std::nullopt, true);
    download_ended(desktop_, durum_, fs::path("/"), false); // a path without a file name
    EXPECT_EQ(desktop_.notifications,
              (std::vector<Notification>{{"Saved to your Downloads folder", "ikinci.csv"},
                                         {"The download could not be completed", "ikinci.csv"}}));
    EXPECT_EQ(durum_.last_download_name.get(), "ikinci.csv"); // it stays stored

    Durum fresh;
    desktop_.notifications.clear();
    download_ended(desktop_, fresh, std::nullopt, false);
    EXPECT_EQ(desktop_.notifications,
              (std::vector<Notification>{{"The download could not be completed", ""}}));
}

TEST_F(Downloads, WhenEveryNameIsTakenThereIsNoDestinationButANameToShow) {
    fs::create_directories(root_ / "Downloads");
    std::ofstream(root_ / "Downloads" / "liste.csv") << "eski";
    for (int n = 2; n <= 999; ++n) {
        std::ofstream(root_ / "Downloads" / ("liste (" + std::to_string(n) + ").csv")) << "eski";
    }
    EXPECT_EQ(request("liste.csv"), std::nullopt);
    download_ended(desktop_, durum_, std::nullopt, false);
    EXPECT_EQ(desktop_.notifications,
              (std::vector<Notification>{{"The download could not be completed", "liste.csv"}}));
}

TEST_F(Downloads, AnEndedDownloadGivesItsNameBack) {
    const auto first = request("liste.csv");
    EXPECT_EQ(request("liste.csv"), root_ / "Downloads" / "liste (2).csv");
    download_ended(desktop_, durum_, first, false); // failed before writing anything
    EXPECT_EQ(request("liste.csv"), first);
}

} // namespace
} // namespace lv

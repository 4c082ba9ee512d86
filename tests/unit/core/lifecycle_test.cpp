#include "core/lifecycle.hpp"

#include "core/texts.hpp"
#include "fake_desktop.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lv {
namespace {

namespace fs = std::filesystem;
using testing::FakeDesktop;

class CloseRequest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("lv-lifecycle-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        desktop_.folder = root_ / "data" / "com.kelmar.lumiveta";
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path marker() const { return *desktop_.folder / "arkaplan-ipucu"; }

    fs::path root_;
    FakeDesktop desktop_;
    Durum durum_;
};

TEST_F(CloseRequest, FirstCloseHidesWritesTheMarkerAndNotifiesOnce) {
    EXPECT_EQ(handle_close_request(desktop_, durum_), CloseOutcome::keep_open);
    EXPECT_EQ(desktop_.hides, 1);
    std::ifstream in(marker(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "1");
    ASSERT_EQ(desktop_.notifications.size(), 1u);
    EXPECT_EQ(desktop_.notifications[0].title, "Lumiveta");
    EXPECT_EQ(desktop_.notifications[0].body, std::string(english_texts[Text::background_notice]));

    EXPECT_EQ(handle_close_request(desktop_, durum_), CloseOutcome::keep_open);
    EXPECT_EQ(desktop_.hides, 2);
    EXPECT_EQ(desktop_.notifications.size(), 1u);
}

TEST_F(CloseRequest, NoticeIsInTheLanguageOfThatMoment) {
    desktop_.language = "tr_TR.UTF-8";
    handle_close_request(desktop_, durum_);
    ASSERT_EQ(desktop_.notifications.size(), 1u);
    EXPECT_EQ(desktop_.notifications[0].body, std::string(turkish_texts[Text::background_notice]));
}

TEST_F(CloseRequest, AFolderAtTheMarkerPathMeansNever) {
    fs::create_directories(marker());
    handle_close_request(desktop_, durum_);
    EXPECT_EQ(desktop_.hides, 1);
    EXPECT_TRUE(desktop_.notifications.empty());
}

TEST_F(CloseRequest, UnwritableMarkerMeansTheNoticeEveryTime) {
    // Nobody, root included, can create a folder inside /proc.
    desktop_.folder = fs::path("/proc") / "lv-no-such-folder";
    handle_close_request(desktop_, durum_);
    handle_close_request(desktop_, durum_);
    EXPECT_EQ(desktop_.notifications.size(), 2u);
    EXPECT_FALSE(fs::exists(marker()));
}

TEST_F(CloseRequest, UnknownDataFolderHidesWithoutNotice) {
    desktop_.folder.reset();
    EXPECT_EQ(handle_close_request(desktop_, durum_), CloseOutcome::keep_open);
    EXPECT_EQ(desktop_.hides, 1);
    EXPECT_TRUE(desktop_.notifications.empty());
}

TEST_F(CloseRequest, WhileQuittingTheWindowClosesAsUsual) {
    begin_quit(durum_);
    EXPECT_EQ(handle_close_request(desktop_, durum_), CloseOutcome::close);
    EXPECT_EQ(desktop_.hides, 0);
    EXPECT_TRUE(desktop_.notifications.empty());
    EXPECT_FALSE(fs::exists(marker()));
}

TEST(ExitRequest, WithoutCodeRefusedUntilQuitting) {
    Durum durum;
    EXPECT_FALSE(handle_exit_request(durum, std::nullopt));
    EXPECT_FALSE(durum.quitting.load());
    begin_quit(durum);
    EXPECT_TRUE(handle_exit_request(durum, std::nullopt));
}

TEST(ExitRequest, AnyCodeIsGrantedAndSetsTheFlag) {
    for (int code : {0, 1, 137}) {
        Durum durum;
        EXPECT_TRUE(handle_exit_request(durum, code));
        EXPECT_TRUE(durum.quitting.load());
        EXPECT_TRUE(handle_exit_request(durum, std::nullopt)); // never cleared
    }
}

} // namespace
} // namespace lv

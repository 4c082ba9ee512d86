#include "freedesktop/start_at_login.hpp"

#include "lumiveta/build_settings.hpp"
#include "temp_folder.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <glib.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace lv::freedesktop {
namespace {

namespace fs = std::filesystem;

// GLib reads XDG_CONFIG_HOME once per process, so each test works below one folder that
// is set before the first test runs and emptied between tests.
const lv::testing::TempFolder& config_folder() {
    static const lv::testing::TempFolder folder;
    static const bool set = g_setenv("XDG_CONFIG_HOME", folder.path().c_str(), TRUE);
    EXPECT_TRUE(set);
    return folder;
}
const fs::path& config_home() {
    return config_folder().path();
}

class XdgAutostartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config_folder().empty();
        ASSERT_EQ(fs::path(g_get_user_config_dir()), config_home());
    }
    static fs::path entry() {
        return config_home() / "autostart" / (std::string(settings::application_id) + ".desktop");
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    XdgAutostart autostart;
};

TEST_F(XdgAutostartTest, OnWritesAnEntryThatStartsThisProgramHiddenAndOffRemovesIt) {
    ASSERT_TRUE(autostart.is_enabled().ok());
    EXPECT_FALSE(*autostart.is_enabled());

    ASSERT_TRUE(autostart.enable().ok());
    EXPECT_TRUE(*autostart.is_enabled());
    const std::string text = read(entry());
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    EXPECT_NE(text.find("\nExec=\"" + self + "\" --gizli\n"), std::string::npos) << text;
    EXPECT_EQ(fs::status(entry().parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);

    ASSERT_TRUE(autostart.disable().ok());
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_FALSE(*autostart.is_enabled());
    // Off when already off is no error.
    EXPECT_TRUE(autostart.disable().ok());
}

TEST_F(XdgAutostartTest, SwitchingOnAgainReplacesTheEntryWhole) {
    fs::create_directories(entry().parent_path());
    std::ofstream(entry()) << "[Desktop Entry]\nExec=/somewhere/else\nHidden=true\n";
    ASSERT_TRUE(autostart.enable().ok());
    const std::string text = read(entry());
    EXPECT_EQ(text.find("/somewhere/else"), std::string::npos) << text;
    EXPECT_EQ(text.find("Hidden"), std::string::npos) << text;
}

TEST_F(XdgAutostartTest, FailuresComeBackAsTheSystemsWords) {
    // A file where the autostart folder should be: nothing can be written below it.
    std::ofstream(config_home() / "autostart") << "not a folder";
    const auto enabled = autostart.enable();
    ASSERT_FALSE(enabled.ok());
    EXPECT_FALSE(enabled.error().empty());
    EXPECT_FALSE(*autostart.is_enabled());

    // A folder where the entry should be cannot be removed as a file.
    fs::remove(config_home() / "autostart");
    fs::create_directories(entry() / "inside");
    const auto disabled = autostart.disable();
    ASSERT_FALSE(disabled.ok());
    EXPECT_FALSE(disabled.error().empty());
}

// The folder is the user's: what stands where the entry should be is read only when it is a
// file, and never waited on.
TEST_F(XdgAutostartTest, OnlyAFileAtTheEntryIsRead) {
    ASSERT_TRUE(autostart.enable().ok());
    const fs::path outside = config_home() / "elsewhere.desktop";
    fs::rename(entry(), outside);
    const struct {
        std::string_view name;
        std::function<void()> make;
    } cases[] = {
        {"link to a good entry", [&] { fs::create_symlink(outside, entry()); }},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(entry().c_str(), 0600), 0); }},
        {"folder", [&] { fs::create_directory(entry()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_FALSE(*autostart.is_enabled());
        fs::remove(entry());
    }
}

// What desktop tools leave in an entry: "on" only when the desktop will start this program.
TEST_F(XdgAutostartTest, OnOnlyWhenTheEntryWillStartThisProgram) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const struct {
        std::string extra;
        std::string exec;
        bool on;
    } cases[] = {
        {"", "\"" + self + "\" --gizli", true},
        {"Hidden=true\n", "\"" + self + "\" --gizli", false},
        {"X-GNOME-Autostart-enabled=false\n", "\"" + self + "\" --gizli", false},
        {"X-GNOME-Autostart-enabled=true\n", "\"" + self + "\" --gizli", true},
        {"", "/nowhere/lumiveta --gizli", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        fs::create_directories(entry().parent_path());
        std::ofstream(entry()) << "[Desktop Entry]\nType=Application\nName=L\n"
                               << c.extra << "Exec=" << c.exec << "\n";
        const auto on = autostart.is_enabled();
        ASSERT_TRUE(on.ok());
        EXPECT_EQ(*on, c.on) << c.extra << c.exec;
    }
    std::ofstream(entry()) << "not an entry at all";
    EXPECT_FALSE(*autostart.is_enabled());
}

} // namespace
} // namespace lv::freedesktop

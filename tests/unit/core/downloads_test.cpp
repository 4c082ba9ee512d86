/*
 * Tests download_requested and download_ended against a FakeDesktop whose Downloads folder is a
 * real temporary folder. A request cleans and reserves a name, prepares the Downloads folder and
 * returns a destination one folder below it, storing the name in Durum. Ending a download moves a
 * finished file into the Downloads folder without replacing anything and removes the download's
 * own folder. It also gives the reserved name back and posts one notification. The tests check
 * where files land, what the folder holds afterwards and which title and name each notification
 * shows.
 */
#include "core/downloads.hpp"

#include "core/texts.hpp"
#include "fake_desktop.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace lv {
namespace {

namespace fs = std::filesystem;
using testing::FakeDesktop;
using testing::Notification;

class Downloads : public ::testing::Test {
  protected:
    // real_folders makes prepare_writable_folder create the Downloads folder on disk, which the
    // moves and listings below depend on.
    void SetUp() override {
        fs::create_directories(root_ / "home");
        desktop_.downloads = root_ / "Downloads";
        desktop_.real_folders = true; // the Downloads folder is a real one
    }
    std::optional<fs::path> request(std::string_view name) {
        return download_requested(desktop_, durum_, name, root_ / "home");
    }
    // A whole download that writes its name: where the file ended up.
    std::optional<fs::path> finish(std::string_view name) {
        const auto destination = request(name);
        if (!destination) {
            return std::nullopt;
        }
        write(*destination, "x");
        const auto before = durum_.last_download_name.get();
        download_ended(desktop_, durum_, destination, true);
        return destination->parent_path().parent_path() / before.value_or("");
    }
    static void write(const fs::path& path, std::string_view text) { std::ofstream(path) << text; }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // What the Downloads folder holds, hidden entries included.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_ / "Downloads")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const testing::TempFolder temp_;
    const fs::path root_ = temp_.path();
    FakeDesktop desktop_;
    Durum durum_;
};

// The request prepares the Downloads folder exactly once and writes nothing into the destination's
// folder. Each request replaces the stored last name with its cleaned form, such as "indirme.env"
// for ".env".
TEST_F(Downloads, TheEngineWritesIntoAPrivateFolderInsideTheDownloadsFolder) {
    ASSERT_FALSE(fs::exists(root_ / "Downloads"));
    const auto destination = request("rapor.pdf");
    ASSERT_TRUE(destination);
    EXPECT_EQ(desktop_.folders_prepared, std::vector<fs::path>{root_ / "Downloads"});
    EXPECT_EQ(destination->filename(), "rapor.pdf");
    EXPECT_EQ(destination->parent_path().parent_path(), root_ / "Downloads");
    EXPECT_TRUE(fs::is_empty(destination->parent_path())); // choosing writes nothing
    EXPECT_EQ(durum_.last_download_name.get(), "rapor.pdf");
    EXPECT_EQ(request(".env")->filename(), "indirme.env");
    EXPECT_EQ(durum_.last_download_name.get(), "indirme.env");
}

// Without a Downloads folder, the destination still sits two levels below the home folder handed
// to download_requested. Names are cleaned the same way: "../x" becomes "indirme.._x".
TEST_F(Downloads, WithoutADownloadsFolderTheEnginesPlaceGetsASafeName) {
    desktop_.downloads.reset();
    EXPECT_EQ(finish(".bashrc"), root_ / "home" / "indirme.bashrc");
    EXPECT_EQ(finish("../x"), root_ / "home" / "indirme.._x");
}

// The ".wkdownload" side file goes away with the download's folder, so the listing holds only the
// moved file.
TEST_F(Downloads, AFinishedFileIsMovedIntoPlaceAndThePrivateFolderGoes) {
    const auto destination = request("rapor.pdf");
    ASSERT_TRUE(destination);
    write(*destination, "%PDF");
    write(destination->string() + ".wkdownload", "left by the engine");
    download_ended(desktop_, durum_, destination, true);
    EXPECT_EQ(read(root_ / "Downloads" / "rapor.pdf"), "%PDF");
    EXPECT_EQ(entries(), (std::vector<std::string>{"rapor.pdf"}));
    EXPECT_EQ(desktop_.notifications,
              (std::vector<Notification>{{"Saved to your Downloads folder", "rapor.pdf"}}));
}

// On failure the download's folder and the partial side file are removed, and the notification
// body still names the requested file.
TEST_F(Downloads, AFailedDownloadLeavesNothingBehind) {
    const auto destination = request("rapor.pdf");
    ASSERT_TRUE(destination);
    write(destination->string() + ".wkdownload", "half");
    download_ended(desktop_, durum_, destination, false);
    EXPECT_EQ(entries(), std::vector<std::string>{});
    EXPECT_EQ(desktop_.notifications,
              (std::vector<Notification>{{"The download could not be completed", "rapor.pdf"}}));
}

// Whatever appears at the chosen name while the download runs is left as it is: the
// finished file takes the next free form.
TEST_F(Downloads, ANameTakenWhileTheDownloadRanIsNeverReplaced) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> take;
    };
    const Case cases[] = {
        {"file", [](const fs::path& at) { write(at, "the user's"); }},
        {"link", [this](const fs::path& at) { fs::create_symlink(root_ / "outside", at); }},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_ / "Downloads");
        desktop_.notifications.clear();
        const auto destination = request("liste.csv");
        ASSERT_TRUE(destination);
        c.take(root_ / "Downloads" / "liste.csv");
        write(*destination, "yeni");
        download_ended(desktop_, durum_, destination, true);
        EXPECT_EQ(read(root_ / "Downloads" / "liste (2).csv"), "yeni");
        EXPECT_EQ(entries(), (std::vector<std::string>{"liste (2).csv", "liste.csv"}));
        EXPECT_FALSE(fs::exists(root_ / "outside"));
        EXPECT_EQ(desktop_.notifications,
                  (std::vector<Notification>{{"Saved to your Downloads folder", "liste (2).csv"}}));
    }
}

// The title follows first_preferred_language: "tr_TR.UTF-8" and a bare "TR" both give the Turkish
// texts, and a missing language falls back to English. The body is the cleaned name, so "a:b.txt"
// is shown as "a_b.txt".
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
        fs::remove_all(root_ / "Downloads");
        const auto destination = request("a:b.txt");
        ASSERT_TRUE(destination);
        write(*destination, "x");
        download_ended(desktop_, durum_, destination, c.succeeded);
        EXPECT_EQ(desktop_.notifications,
                  (std::vector<Notification>{{c.title, std::string("a_b.txt")}}));
    }
}

// When the reported path is missing or has no file name, the name from the latest request is shown
// and stays stored. A Durum that never had a request shows an empty body.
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

// With the plain name and 2 to 999 taken, request gives no destination, yet it still stores the
// cleaned name that the failure notification shows.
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

// Ending a download returns its reservation even after a failure, so the plain name is offered
// again while "liste (2).csv" is still held.
TEST_F(Downloads, AnEndedDownloadGivesItsNameBack) {
    const auto first = request("liste.csv");
    EXPECT_EQ(request("liste.csv")->filename(), "liste (2).csv");
    download_ended(desktop_, durum_, first, false); // failed before writing anything
    EXPECT_EQ(request("liste.csv")->filename(), "liste.csv");
}

} // namespace
} // namespace lv

/*
 * Checks how the window geometry to keep is chosen and stored. geometry_to_save merges what the
 * window reports now with the previous save. save_window_geometry and load_window_geometry carry
 * that result through a file in the fake desktop's data folder. Each table row is checked on its
 * own and prints its name when it fails.
 */
#include "core/window_state.hpp"

#include "fake_desktop.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

// Builds a geometry from every field the tables compare. A position of nullopt means no position
// is known, and decorated keeps whatever WindowGeometry starts with.
WindowGeometry geometry(int width, int height, std::optional<int> x, std::optional<int> y,
                        bool maximized = false, bool fullscreen = false) {
    WindowGeometry g;
    g.width = width;
    g.height = height;
    g.x = x;
    g.y = y;
    g.maximized = maximized;
    g.fullscreen = fullscreen;
    return g;
}

TEST(WindowGeometry, SavedIsWhatTheWindowCanTellAndTheRestFromTheLastSave) {
    struct Case {
        const char* name;
        WindowGeometry now;
        bool position_known;
        std::optional<WindowGeometry> saved;
        WindowGeometry expected;
    };
    // The earlier save the rows merge with. Its 900x650 size replaces a maximised or full-screen
    // size, and its 30,40 position replaces one the window cannot tell.
    const WindowGeometry saved = geometry(900, 650, 30, 40);
    const Case cases[] = {
        {"shown: all of it now", geometry(1000, 700, 10, 20), true, saved,
         geometry(1000, 700, 10, 20)},
        {"shown, first save", geometry(1000, 700, 10, 20), true, std::nullopt,
         geometry(1000, 700, 10, 20)},
        {"hidden (or under Wayland): the saved position", geometry(1000, 700, 0, 0), false, saved,
         geometry(1000, 700, 30, 40)},
        {"hidden, first save: no position", geometry(1000, 700, 0, 0), false, std::nullopt,
         geometry(1000, 700, std::nullopt, std::nullopt)},
        {"hidden, saved without position", geometry(1000, 700, 5, 5), false,
         geometry(900, 650, std::nullopt, std::nullopt),
         geometry(1000, 700, std::nullopt, std::nullopt)},
        {"maximised: the saved size", geometry(1920, 1080, 0, 0, true), true, saved,
         geometry(900, 650, 0, 0, true)},
        {"full screen: the saved size", geometry(1920, 1080, 0, 0, false, true), true, saved,
         geometry(900, 650, 0, 0, false, true)},
        {"maximised, first save: its own size", geometry(1920, 1080, 0, 0, true), true,
         std::nullopt, geometry(1920, 1080, 0, 0, true)},
        {"maximised and hidden: saved size and position", geometry(1920, 1080, 0, 0, true), false,
         saved, geometry(900, 650, 30, 40, true)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(geometry_to_save(c.now, c.position_known, c.saved), c.expected) << c.name;
    }
}

TEST(WindowGeometry, DecorationIsAlwaysTheWindowsOwn) {
    WindowGeometry now = geometry(1000, 700, 10, 20, true);
    // Only the current geometry has decoration cleared. The result must stay undecorated whether
    // or not the position is known.
    now.decorated = false;
    for (const bool shown : {true, false}) {
        EXPECT_FALSE(geometry_to_save(now, shown, geometry(900, 650, 30, 40)).decorated);
    }
}

// Through the data folder's file: what a save keeps is what the next start loads, and the
// position a hidden window cannot tell stays from the save before.
TEST(WindowGeometry, SavedInTheDataFolderAndLoadedBack) {
    testing::FakeDesktop desktop;
    Durum durum;
    desktop.folder = "/home/u/.local/share/com.kelmar.lumiveta";
    // Before any save there is no file, so nothing loads.
    EXPECT_EQ(load_window_geometry(desktop, durum), std::nullopt);
    save_window_geometry(desktop, durum, geometry(1000, 700, 10, 20), true);
    EXPECT_EQ(load_window_geometry(desktop, durum), geometry(1000, 700, 10, 20));
    // This save is made while hidden. The 1200x800 size is taken now, and the 10,20 position comes
    // from the save the file already holds.
    save_window_geometry(desktop, durum, geometry(1200, 800, 0, 0), false);
    EXPECT_EQ(load_window_geometry(desktop, durum), geometry(1200, 800, 10, 20));
    const auto file = *desktop.folder / window_state_file_name;
    // Appending the whole maximum makes the file longer than the limit, whatever it held before.
    // The load then refuses it and files exactly one report.
    desktop.files[file].text.append(max_window_state_file_size, ' ');
    EXPECT_EQ(load_window_geometry(desktop, durum), std::nullopt); // longer than ours
    EXPECT_EQ(desktop.reports.size(), 1u);
}

TEST(WindowGeometry, WithoutADataFolderNothingIsSavedOrLoaded) {
    testing::FakeDesktop desktop;
    Durum durum;
    // The fake desktop has no folder set. Saving must neither write a file nor prepare a folder.
    save_window_geometry(desktop, durum, geometry(1000, 700, 10, 20), true);
    EXPECT_TRUE(desktop.files.empty());
    EXPECT_TRUE(desktop.folders_prepared.empty());
    EXPECT_EQ(load_window_geometry(desktop, durum), std::nullopt);
}

} // namespace
} // namespace lv

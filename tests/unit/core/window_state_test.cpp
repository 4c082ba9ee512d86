#include "core/window_state.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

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
    now.decorated = false;
    for (const bool shown : {true, false}) {
        EXPECT_FALSE(geometry_to_save(now, shown, geometry(900, 650, 30, 40)).decorated);
    }
}

} // namespace
} // namespace lv

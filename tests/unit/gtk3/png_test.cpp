/*
 * Tests decode_png on the embedded window icons and on broken byte buffers. Each icon must decode
 * to a square pixbuf with an alpha channel at the side its table entry declares. Bad input must
 * give a non-empty error text instead of an image.
 */
#include "gtk3/png.hpp"

#include "lumiveta/window_icons.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace lv::gtk3 {
namespace {

// Every size the package installs, the ones scaled at build time included.
TEST(DecodePng, TheWindowIconsDecodeAtTheirSizes) {
    // Sides are collected in table order, so the last comparison pins both the order and the
    // number of embedded icons: seven, from 16 to 256.
    std::vector<int> sides;
    for (const auto& icon : embedded::window_icons) {
        const auto image = decode_png(icon.bytes, icon.size);
        ASSERT_TRUE(image.ok()) << image.error();
        EXPECT_EQ(gdk_pixbuf_get_width(image->get()), icon.side);
        EXPECT_EQ(gdk_pixbuf_get_height(image->get()), icon.side);
        EXPECT_TRUE(gdk_pixbuf_get_has_alpha(image->get()));
        sides.push_back(icon.side);
    }
    EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

TEST(DecodePng, BrokenBytesGiveAnErrorText) {
    // Only the first 40 bytes of a valid icon: input that starts as a real PNG but ends early.
    const std::vector<unsigned char> truncated(embedded::window_icons[0].bytes,
                                               embedded::window_icons[0].bytes + 40);
    // 64 identical bytes, which carry no PNG structure at all.
    const std::vector<unsigned char> garbage(64, 0x5A);
    for (const auto* bytes : {&truncated, &garbage}) {
        const auto image = decode_png(bytes->data(), bytes->size());
        ASSERT_FALSE(image.ok());
        EXPECT_FALSE(image.error().empty());
    }
}

} // namespace
} // namespace lv::gtk3

/*
 * Tests decode_png on the embedded window icon and on broken buffers. The icon must decode to a 32
 * by 32 pixbuf with an alpha channel. A cut-short icon, or arbitrary bytes, must give a non-empty
 * error text instead.
 */
#include "linux/png.hpp"

#include "lumiveta/window_icon.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace lv::linux_shell {
namespace {

TEST(DecodePng, TheWindowIconDecodesAtItsSize) {
    struct Case {
        const unsigned char* bytes;
        std::size_t size;
        int side;
    };
    // Each row pairs a block of icon bytes with the side the decoded image must have in both width
    // and height.
    const Case cases[] = {
        {embedded::window_icon_png, embedded::window_icon_png_size, 32},
    };
    for (const auto& c : cases) {
        const auto image = decode_png(c.bytes, c.size);
        ASSERT_TRUE(image.ok()) << image.error();
        EXPECT_EQ(gdk_pixbuf_get_width(image->get()), c.side);
        EXPECT_EQ(gdk_pixbuf_get_height(image->get()), c.side);
        EXPECT_TRUE(gdk_pixbuf_get_has_alpha(image->get()));
    }
}

TEST(DecodePng, BrokenBytesGiveAnErrorText) {
    // The first 40 bytes of the valid icon: a real PNG start that ends early.
    const std::vector<unsigned char> truncated(embedded::window_icon_png,
                                               embedded::window_icon_png + 40);
    // 64 identical bytes, with nothing of a PNG in them.
    const std::vector<unsigned char> garbage(64, 0x5A);
    for (const auto* bytes : {&truncated, &garbage}) {
        const auto image = decode_png(bytes->data(), bytes->size());
        ASSERT_FALSE(image.ok());
        EXPECT_FALSE(image.error().empty());
    }
}

} // namespace
} // namespace lv::linux_shell

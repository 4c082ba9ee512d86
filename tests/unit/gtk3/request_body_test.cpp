/*
 * Tests read_bounded, which reads a GInputStream to its end into a string unless the body grows
 * past a byte limit, and gives no value when it does or when reading fails. Two helpers build
 * in-memory streams: one holds the whole text in one block, and the other adds it in three-byte
 * blocks. The cases cover sizes around 4096 and around the limit, how much of the stream is
 * consumed on refusal, and a stream that can no longer be read.
 */
#include "gtk3/request_body.hpp"

#include "freedesktop/glib_ptr.hpp"

#include <gtest/gtest.h>

namespace lv::gtk3 {
namespace {

Owned<GInputStream> stream_of(const std::string& text) {
    auto bytes = own(g_bytes_new(text.data(), text.size()));
    return own(g_memory_input_stream_new_from_bytes(bytes.get()));
}

// A stream that hands its bytes out a few at a time, as a pipe or a socket does.
Owned<GInputStream> trickling_stream_of(const std::string& text) {
    auto* stream = g_memory_input_stream_new();
    // The text goes in as separate GBytes blocks of three bytes, with a shorter last one when the
    // size is not a multiple of three. An empty text adds no block at all.
    for (std::size_t at = 0; at < text.size(); at += 3) {
        const std::string part = text.substr(at, 3);
        auto bytes = own(g_bytes_new(part.data(), part.size()));
        g_memory_input_stream_add_bytes(G_MEMORY_INPUT_STREAM(stream), bytes.get());
    }
    return own(stream);
}

TEST(ReadBounded, ReadsWholeBodiesUpToTheBoundAndNothingLonger) {
    constexpr std::size_t limit = 10'000; // more than one piece of the reader's
    struct Case {
        std::size_t size;
        bool read;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{4095, true}, Case{4096, true},
                         Case{4097, true}, Case{limit - 1, true}, Case{limit, true},
                         Case{limit + 1, false}, Case{limit * 5, false}}) {
        // Sizes run from empty to five times the limit. Limit + 1 is the first size that must be
        // refused.
        std::string text(c.size, 'a');
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A repeating a-to-z pattern, so a body put back together in the wrong order, or with
            // a piece lost or doubled, no longer equals the text.
            text[i] = static_cast<char>('a' + i % 26);
        }
        // Every size is read from both stream kinds, and a failure message names which kind was
        // used.
        for (const bool trickling : {false, true}) {
            const auto stream = trickling ? trickling_stream_of(text) : stream_of(text);
            const auto body = read_bounded(stream.get(), limit);
            ASSERT_EQ(body.has_value(), c.read) << c.size << (trickling ? " trickling" : "");
            if (body) {
                EXPECT_EQ(*body, text) << c.size;
            }
        }
    }
}

TEST(ReadBounded, StopsOneBytePastTheBound) {
    const auto stream = stream_of(std::string(50, 'x'));
    EXPECT_FALSE(read_bounded(stream.get(), 20).has_value());
    // Refusing at a bound of 20 leaves 29 of the 50 bytes unread. The reader took 21, one past the
    // bound, which is all it needs to know the body is too long.
    char rest[64];
    const gssize left = g_input_stream_read(stream.get(), rest, sizeof rest, nullptr, nullptr);
    EXPECT_EQ(left, 50 - 21);
}

TEST(ReadBounded, AFailedReadGivesNothing) {
    const auto stream = stream_of("{}");
    // Reading a closed stream fails, and read_bounded must turn that failure into no value rather
    // than an empty body.
    ASSERT_TRUE(g_input_stream_close(stream.get(), nullptr, nullptr));
    EXPECT_FALSE(read_bounded(stream.get(), 100).has_value());
}

} // namespace
} // namespace lv::gtk3

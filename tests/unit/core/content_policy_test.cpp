#include "core/content_policy.hpp"

#include "core/embedded.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lv {
namespace {

// FIPS 180-4 SHA-256, small and slow: only here to check the hash computed at build time.
std::array<std::uint8_t, 32> sha256(const std::string& message) {
    static constexpr std::array<std::uint32_t, 64> k{
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    std::array<std::uint32_t, 8> h{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<std::uint8_t> data(message.begin(), message.end());
    const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
    data.push_back(0x80);
    while (data.size() % 64 != 56) {
        data.push_back(0);
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        data.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    const auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (std::size_t block = 0; block < data.size(); block += 64) {
        std::array<std::uint32_t, 64> w{};
        for (std::size_t i = 0; i < 16; ++i) {
            w[i] = std::uint32_t{data[block + 4 * i]} << 24 |
                   std::uint32_t{data[block + 4 * i + 1]} << 16 |
                   std::uint32_t{data[block + 4 * i + 2]} << 8 | data[block + 4 * i + 3];
        }
        for (std::size_t i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        auto [a, b, c, d, e, f, g, hh] = h;
        for (std::size_t i = 0; i < 64; ++i) {
            const std::uint32_t t1 =
                hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 =
                (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const std::array<std::uint32_t, 8> add{a, b, c, d, e, f, g, hh};
        for (std::size_t i = 0; i < 8; ++i) {
            h[i] += add[i];
        }
    }
    std::array<std::uint8_t, 32> digest{};
    for (std::size_t i = 0; i < 32; ++i) {
        digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

std::string base64(const std::array<std::uint8_t, 32>& bytes) {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) {
            out += alphabet[(n >> shift) & 63];
        }
    }
    // 32 bytes leave two over: three characters and one '='.
    const std::uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8;
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += alphabet[(n >> 6) & 63];
    out += '=';
    return out;
}

TEST(ContentPolicy, ReferenceHashMatchesKnownDigests) {
    // FIPS 180-4 examples and the empty message.
    EXPECT_EQ(base64(sha256("abc")), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    EXPECT_EQ(base64(sha256("")), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    EXPECT_EQ(base64(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE=");
}

std::string generated_page_file(std::string_view path) {
    std::ifstream in(std::string(LV_GENERATED_DIR) + "/www" + std::string(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each served script, in the order served, by the hash of the bytes the build filled in.
TEST(ContentPolicy, HashSourcesAreThoseOfEveryServedScript) {
    std::vector<std::string> scripts;
    std::string expected;
    for (const auto& file : start_page_files()) {
        if (file.mime_type != "text/javascript; charset=utf-8") {
            continue;
        }
        const std::string script = generated_page_file(file.path);
        ASSERT_FALSE(script.empty()) << "cannot read " << file.path;
        EXPECT_EQ(file.bytes, script) << file.path;
        scripts.emplace_back(file.path);
        expected += (expected.empty() ? "'sha256-" : " 'sha256-") + base64(sha256(script)) + "'";
    }
    EXPECT_EQ(scripts, (std::vector<std::string>{"/kurallar.js", "/metinler.js", "/baslat.js"}));
    EXPECT_EQ(script_hash_sources(), expected);
}

// The markup loads exactly the served scripts, in that order, and holds no script of its own.
TEST(ContentPolicy, TheMarkupLoadsEveryServedScriptAndNoOther) {
    const std::string markup(find_start_page_file("/index.html")->bytes);
    std::vector<std::string> loaded;
    const std::string open = "<script src=\"";
    const std::string close = "\"></script>";
    for (auto at = markup.find("<script"); at != std::string::npos;
         at = markup.find("<script", at + 1)) {
        ASSERT_EQ(markup.compare(at, open.size(), open), 0) << markup.substr(at, 60);
        const auto end = markup.find(close, at + open.size());
        ASSERT_NE(end, std::string::npos) << markup.substr(at, 60);
        loaded.push_back("/" + markup.substr(at + open.size(), end - at - open.size()));
    }
    std::vector<std::string> served;
    for (const auto& file : start_page_files()) {
        if (file.mime_type == "text/javascript; charset=utf-8") {
            served.emplace_back(file.path);
        }
    }
    EXPECT_EQ(loaded, served);
}

TEST(ContentPolicy, LocalPolicyHasEveryDirectiveInOrder) {
    const std::string hashes(script_hash_sources());
    ASSERT_FALSE(hashes.empty());
    EXPECT_EQ(local_content_policy(),
              "default-src 'self'; img-src 'self' https: data:; connect-src 'self' https: ipc: "
              "http://ipc.localhost; style-src 'self'; script-src 'self' " +
                  hashes + "; object-src 'none'; base-uri 'none'; form-action 'self'");
    EXPECT_EQ(local_content_policy().find("unsafe"), std::string::npos);
}

TEST(ContentPolicy, LocalPolicyIsOneHeaderLine) {
    for (const char c : local_content_policy()) {
        EXPECT_TRUE(c >= ' ' && c < 0x7F) << static_cast<int>(c);
    }
}

} // namespace
} // namespace lv

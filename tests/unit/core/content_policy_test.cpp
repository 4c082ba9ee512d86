/*
 * Checks the content policy against the start page that the build embeds. The script hashes the
 * policy lists must come from each served script's exact bytes. The markup must load exactly those
 * scripts. The whole policy string must match a fixed order of directives and stay printable
 * ASCII. Expected hashes are computed through the openssl command line, so they do not come from
 * the code under test.
 */
#include "core/content_policy.hpp"

#include "core/embedded.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lv {
namespace {

// The policy's form of a script's hash ("'sha256-<base64>'"), as openssl computes it.
std::string hash_source(std::string_view script) {
    // The script is written to a temporary file so that openssl reads exactly its bytes; binary
    // mode keeps line endings as they are.
    const testing::TempFolder temp;
    const auto file = temp.path() / "script.js";
    std::ofstream(file, std::ios::binary) << script;
    // dgst -binary emits the raw SHA-256 digest, and base64 -A encodes it on one line without
    // wrapping, which is the text a CSP hash source carries.
    FILE* pipe = ::popen(
        ("openssl dgst -sha256 -binary '" + file.string() + "' | openssl base64 -A").c_str(), "r");
    if (pipe == nullptr) {
        return "popen failed";
    }
    std::string digest;
    std::array<char, 128> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        digest += buffer.data();
    }
    // A nonzero exit turns the output into an error text that does not start with 'sha256-, so the
    // callers' starts_with assertions fail and show that text.
    return ::pclose(pipe) == 0 ? "'sha256-" + digest + "'" : "openssl failed: " + digest;
}

std::string generated_page_file(std::string_view path) {
    // Reads from the build's generated www folder; a missing file leaves the stream empty, so the
    // caller's emptiness assertion catches it.
    std::ifstream in(std::string(LV_GENERATED_DIR) + "/www" + std::string(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each served script, in the order served, by the hash of the bytes the build filled in. The
// engine runs a script only when its bytes hash to a source the policy names: the same
// script one byte off is not named, so it is refused.
TEST(ContentPolicy, HashSourcesAreThoseOfEveryServedScript) {
    const std::string policy = local_content_policy();
    std::vector<std::string> scripts;
    std::string expected;
    for (const auto& file : start_page_files()) {
        // Only entries whose MIME string matches exactly are treated as scripts; any other
        // spelling would drop a script from both the hash list and this check.
        if (file.mime_type != "text/javascript; charset=utf-8") {
            continue;
        }
        const std::string script = generated_page_file(file.path);
        ASSERT_FALSE(script.empty()) << "cannot read " << file.path;
        // The embedded bytes must equal the generated file, so the hash below is of what is
        // actually served.
        EXPECT_EQ(file.bytes, script) << file.path;
        scripts.emplace_back(file.path);
        const std::string served = hash_source(script);
        ASSERT_TRUE(served.starts_with("'sha256-")) << served;
        // Hash sources are joined by single spaces in serving order; three scripts give 'sha256-A'
        // 'sha256-B' 'sha256-C'.
        expected += (expected.empty() ? "" : " ") + served;

        std::string changed = script;
        // Only the last byte changes: a space becomes a newline and anything else becomes a space.
        // The result is a script one byte off, whose hash must differ and must not appear anywhere
        // in the policy.
        changed.back() = changed.back() == ' ' ? '\n' : ' ';
        const std::string other = hash_source(changed);
        ASSERT_TRUE(other.starts_with("'sha256-")) << other;
        EXPECT_NE(other, served) << file.path;
        EXPECT_EQ(policy.find(other), std::string::npos) << file.path;
    }
    // This pins both the set of served scripts and their order.
    EXPECT_EQ(scripts, (std::vector<std::string>{"/kurallar.js", "/metinler.js", "/baslat.js"}));
    EXPECT_EQ(script_hash_sources(), expected);
}

// The markup loads exactly the served scripts, in that order, and holds no script of its own.
TEST(ContentPolicy, TheMarkupLoadsEveryServedScriptAndNoOther) {
    const std::string markup(find_start_page_file("/index.html")->bytes);
    std::vector<std::string> loaded;
    const std::string open = "<script src=\"";
    const std::string close = "\"></script>";
    // Searching from at + 1 visits every "<script" occurrence. An inline script, or an attribute
    // before src, fails the exact prefix comparison.
    for (auto at = markup.find("<script"); at != std::string::npos;
         at = markup.find("<script", at + 1)) {
        ASSERT_EQ(markup.compare(at, open.size(), open), 0) << markup.substr(at, 60);
        const auto end = markup.find(close, at + open.size());
        ASSERT_NE(end, std::string::npos) << markup.substr(at, 60);
        // The src value carries no leading slash, so one is added to compare it with the served
        // paths.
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
    // The whole string is compared, so adding, dropping or reordering a directive fails. The
    // hashes appear only in script-src, after 'self'.
    EXPECT_EQ(local_content_policy(),
              "default-src 'self'; img-src 'self' https: data:; connect-src 'self' https: ipc: "
              "http://ipc.localhost; style-src 'self'; script-src 'self' " +
                  hashes + "; object-src 'none'; base-uri 'none'; form-action 'self'");
    // No 'unsafe-…' keyword may appear anywhere, whatever directive it would sit in.
    EXPECT_EQ(local_content_policy().find("unsafe"), std::string::npos);
}

TEST(ContentPolicy, LocalPolicyIsOneHeaderLine) {
    for (const char c : local_content_policy()) {
        // Every character must lie between space and tilde, so the policy holds no control
        // character or non-ASCII byte and fits one header line.
        EXPECT_TRUE(c >= ' ' && c < 0x7F) << static_cast<int>(c);
    }
}

} // namespace
} // namespace lv

#include "core/allow_list.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace lv {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The allow-list rule's cases, shared with the bridge's and the start page's script tests.
TEST(AllowList, SharedCases) {
    const std::string text = read(fs::path(LV_SOURCE_DIR) / "tests/data/allow_list.json");
    ASSERT_FALSE(text.empty()) << "tests/data/allow_list.json";
    const auto table = nlohmann::json::parse(text);
    ASSERT_TRUE(table.at("cases").is_array());
    for (const auto& c : table.at("cases")) {
        // No host (undefined or null in the scripts) reads as an empty one.
        const std::string host =
            c.contains("host") && c["host"].is_string() ? c["host"].get<std::string>() : "";
        std::vector<std::string> test_hosts;
        if (c.at("testHosts").is_array()) {
            test_hosts = c["testHosts"].get<std::vector<std::string>>();
        }
        EXPECT_EQ(host_allowed(host, test_hosts), c.at("allowed").get<bool>())
            << c.value("host", nlohmann::json()).dump() << " with " << c.at("testHosts").dump()
            << ": " << c.at("note").get<std::string>();
    }
}

// The access rules name the allowed host patterns a second time, in capabilities/: the
// build compiles them only while the two agree.
TEST(AllowList, TheAccessRulesMustNameExactlyThePatterns) {
    const fs::path source(LV_SOURCE_DIR);
    const std::string shipped = read(source / "capabilities/ana.json");
    const std::string cloud = R"("https://*.${cloudDomain}/*")";
    const std::string central = R"("https://*.${centralDomain}/*")";
    ASSERT_NE(shipped.find(cloud), std::string::npos);
    ASSERT_NE(shipped.find(central), std::string::npos);
    struct Change {
        const char* what;
        std::string from;
        std::string to;
        bool builds;
    };
    const std::vector<Change> changes{
        {"as shipped", cloud, cloud, true},
        {"the bare cloud domain instead of its subdomains", cloud, R"("https://${cloudDomain}/*")",
         false},
        {"a domain the bridge never installs itself on", cloud, R"("https://*.evil.example/*")",
         false},
        {"one pattern left out", ",\n    " + cloud, "", false},
        {"one pattern more", cloud, cloud + R"(, "https://*.evil.example/*")", false},
        {"two patterns in another order", central + ",\n    " + cloud, cloud + ",\n    " + central,
         false},
    };
    const fs::path dir =
        fs::temp_directory_path() / ("lv-allow-list-" + std::to_string(::getpid()));
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir / "capabilities");
        fs::copy_file(source / "capabilities/permissions.json",
                      dir / "capabilities/permissions.json");
        std::string text = shipped;
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        std::ofstream(dir / "capabilities/ana.json") << text.replace(at, c.from.size(), c.to);
        const std::string command = "python3 '" + (source / "cmake/capabilities.py").string() +
                                    "' '" + (dir / "capabilities").string() + "' '" +
                                    (source / "config/build-settings.json").string() + "' '" +
                                    (dir / "out.cpp").string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
            output += buffer.data();
        }
        const int status = ::pclose(pipe);
        EXPECT_EQ(status == 0, c.builds) << output;
        EXPECT_EQ(fs::exists(dir / "out.cpp"), c.builds) << output;
        if (!c.builds) {
            EXPECT_NE(output.find("must be the allowed host patterns"), std::string::npos)
                << output;
        }
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace lv

#include "core/allow_list.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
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

// The shared cases, which the bridge's script tests run through the bridge as the build
// embeds it, reach every pattern of the shell's table: for each pattern's domain the domain
// itself, a host below it and a host that only ends with its text. So the bridge is seen to
// admit and refuse as the shell does around each pattern, whatever the table holds.
TEST(AllowList, TheSharedCasesReachEveryPatternOfTheShellsTable) {
    const auto table =
        nlohmann::json::parse(read(fs::path(LV_SOURCE_DIR) / "tests/data/allow_list.json"));
    std::vector<std::string> hosts;
    for (const auto& c : table.at("cases")) {
        if (c.contains("host") && c["host"].is_string() && c.at("testHosts").empty()) {
            std::string host = c["host"].get<std::string>();
            std::transform(host.begin(), host.end(), host.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            hosts.push_back(host);
        }
    }
    const auto has = [&](auto&& fits) { return std::any_of(hosts.begin(), hosts.end(), fits); };
    for (const std::string_view pattern : izinli_patterns) {
        const std::string domain(pattern.substr(pattern.rfind('*', 0) == 0 ? 2 : 0));
        const auto ends_with = [&](const std::string& host, const std::string& tail) {
            return host.size() > tail.size() &&
                   host.compare(host.size() - tail.size(), tail.size(), tail) == 0;
        };
        EXPECT_TRUE(has([&](const std::string& host) { return host == domain; })) << pattern;
        EXPECT_TRUE(has([&](const std::string& host) {
            return ends_with(host, "." + domain) && host.front() != '.';
        })) << pattern;
        EXPECT_TRUE(has([&](const std::string& host) {
            return ends_with(host, domain) && host[host.size() - domain.size() - 1] != '.';
        })) << pattern;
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

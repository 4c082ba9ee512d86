// Runs the Web Platform Tests URL data (urltestdata.json, toascii.json) from
// tests/data/url against lv::url::parse, one test per case.
#include "text/json_surrogates.hpp"
#include "url/url.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::string data_path(const std::string& file) {
    return std::string(LV_SOURCE_DIR) + "/tests/data/url/" + file;
}

std::optional<json> load(const std::string& file) {
    std::ifstream in(data_path(file), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The data holds JavaScript strings with lone surrogates ("\ud800"), which the JSON
    // reader refuses; a browser hands such a string to the URL parser as a USVString, each
    // lone surrogate turned into U+FFFD, and so they are read here.
    return json::parse(lv::text::replace_lone_surrogate_escapes(text.str()));
}

// Objects only; the plain strings in the arrays are comments.
std::vector<json> cases_of(const std::string& file) {
    std::vector<json> cases;
    const auto data = load(file);
    if (!data) {
        return cases;
    }
    for (const json& entry : *data) {
        if (entry.is_object()) {
            cases.push_back(entry);
        }
    }
    return cases;
}

// Cases that cannot pass, by input, with the reason. Each is reported as
// skipped with that reason rather than dropped.
const std::map<std::string, std::string>& known_exceptions() {
    static const std::map<std::string, std::string> exceptions = {};
    return exceptions;
}

struct Case {
    std::size_t index;
    json data;
};

std::vector<Case> numbered(const std::vector<json>& cases) {
    std::vector<Case> out;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        out.push_back({i, cases[i]});
    }
    return out;
}

// Test names must be alphanumeric; the index keeps them unique and the
// input, shortened, keeps them readable in ctest's list.
std::string case_name(const testing::TestParamInfo<Case>& info) {
    std::string name = "n" + std::to_string(info.param.index) + "_";
    const std::string input = info.param.data.at("input").get<std::string>();
    for (const char c : input) {
        if (name.size() > 48) {
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) {
            name.push_back(c);
        } else if (name.back() != '_') {
            name.push_back('_');
        }
    }
    return name;
}

std::string describe(const json& data) {
    std::string out = "input " + data.at("input").dump();
    if (data.contains("base")) {
        out += " base " + data.at("base").dump();
    }
    return out;
}

// Lets gtest name a failing case by its input instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << describe(c.data);
}

void skip_if_known(const std::string& input) {
    const auto it = known_exceptions().find(input);
    if (it != known_exceptions().end()) {
        GTEST_SKIP() << it->second;
    }
}

class UrlTestData : public testing::TestWithParam<Case> {};

TEST_P(UrlTestData, MatchesExpectedComponents) {
    const json& data = GetParam().data;
    SCOPED_TRACE(describe(data));
    const std::string input = data.at("input").get<std::string>();
    skip_if_known(input);

    std::optional<lv::url::Url> base;
    if (data.contains("base") && !data.at("base").is_null()) {
        base = lv::url::parse(data.at("base").get<std::string>());
        ASSERT_TRUE(base.has_value()) << "the base itself does not parse";
    }
    const auto url = lv::url::parse(input, base ? &*base : nullptr);

    if (data.value("failure", false)) {
        EXPECT_FALSE(url.has_value()) << "parsed as " << (url ? url->href() : "");
        return;
    }
    ASSERT_TRUE(url.has_value()) << "expected " << data.at("href").get<std::string>();
    EXPECT_EQ(url->href(), data.at("href").get<std::string>());
    EXPECT_EQ(url->protocol(), data.at("protocol").get<std::string>());
    EXPECT_EQ(url->username, data.at("username").get<std::string>());
    EXPECT_EQ(url->password, data.at("password").get<std::string>());
    EXPECT_EQ(url->host_text(), data.at("host").get<std::string>());
    EXPECT_EQ(url->hostname(), data.at("hostname").get<std::string>());
    EXPECT_EQ(url->port_text(), data.at("port").get<std::string>());
    EXPECT_EQ(url->pathname(), data.at("pathname").get<std::string>());
    EXPECT_EQ(url->search(), data.at("search").get<std::string>());
    EXPECT_EQ(url->hash(), data.at("hash").get<std::string>());
    if (data.contains("origin")) {
        EXPECT_EQ(url->origin(), data.at("origin").get<std::string>());
    }
}

INSTANTIATE_TEST_SUITE_P(Wpt, UrlTestData,
                         testing::ValuesIn(numbered(cases_of("urltestdata.json"))), case_name);

// As the WPT runner does it: the input as the host of an https URL.
class ToAsciiData : public testing::TestWithParam<Case> {};

TEST_P(ToAsciiData, HostMatchesExpectedOutput) {
    const json& data = GetParam().data;
    SCOPED_TRACE(describe(data));
    const std::string input = data.at("input").get<std::string>();
    skip_if_known(input);

    const auto url = lv::url::parse("https://" + input + "/x");
    if (data.at("output").is_null()) {
        EXPECT_FALSE(url.has_value()) << "host became " << (url ? url->hostname() : "");
        return;
    }
    const std::string expected = data.at("output").get<std::string>();
    ASSERT_TRUE(url.has_value()) << "expected host " << expected;
    EXPECT_EQ(url->host_text(), expected);
    EXPECT_EQ(url->hostname(), expected);
    EXPECT_EQ(url->pathname(), "/x");
}

INSTANTIATE_TEST_SUITE_P(Wpt, ToAsciiData, testing::ValuesIn(numbered(cases_of("toascii.json"))),
                         case_name);

// Without this an unreadable data file would quietly instantiate no tests.
TEST(UrlConformanceData, FilesAreReadable) {
    EXPECT_GT(cases_of("urltestdata.json").size(), 500U) << data_path("urltestdata.json");
    EXPECT_GT(cases_of("toascii.json").size(), 30U) << data_path("toascii.json");
}

} // namespace

// Runs the Web Platform Tests URL data (urltestdata.json, toascii.json) from
// tests/data/url against lv::url::parse, one test per case.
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

int hex4(const std::string& text, std::size_t at) {
    if (at + 4 > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        }
        if (d < 0) {
            return -1;
        }
        value = value * 16 + d;
    }
    return value;
}

// The data holds JavaScript strings with lone surrogates ("\ud800"), which
// nlohmann-json refuses. A browser hands such a string to the URL parser as
// a USVString, turning each lone surrogate into U+FFFD; this does the same to
// the escapes before parsing.
std::string replace_lone_surrogate_escapes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out.push_back(text[i]);
            continue;
        }
        if (text[i + 1] != 'u') {
            out.push_back(text[i]);
            out.push_back(text[i + 1]);
            ++i;
            continue;
        }
        const int unit = hex4(text, i + 2);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && text.compare(i + 6, 2, "\\u") == 0) {
            const int next = hex4(text, i + 8);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out.append(text, i, 12);
                i += 11;
                continue;
            }
        }
        if (high || low) {
            out += "\\uFFFD";
        } else {
            out.append(text, i, 6);
        }
        i += 5;
    }
    return out;
}

std::optional<json> load(const std::string& file) {
    std::ifstream in(data_path(file), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(replace_lone_surrogate_escapes(text.str()));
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

TEST(UrlConformanceData, LoneSurrogateEscapesBecomeReplacementCharacters) {
    EXPECT_EQ(replace_lone_surrogate_escapes(R"("\ud800\ud801\udffe\udfff")"),
              R"("\uFFFD\ud801\udffe\uFFFD")");
    EXPECT_EQ(replace_lone_surrogate_escapes(R"("\\ud800 \u0041 \ud83d\udca9")"),
              R"("\\ud800 \u0041 \ud83d\udca9")");
}

} // namespace

/*
 * Checks, by tables of addresses, how classify_address sorts a parsed URL into admitted, outside
 * or refused for a given list of test hosts, and how is_company_page narrows admitted addresses
 * down to web pages of the allowed hosts. Each table case is first run through url::parse, so an
 * address that does not parse fails its case instead of counting as refused. The company-page test
 * asks both the string_view and the parsed overload and expects the same answer from each.
 */
#include "core/address_class.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

struct Case {
    const char* address;
    AddressClass expected;
};

// GoogleTest prints a failing parameter with this operator, so a failure names the address instead
// of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.address;
}

class ClassifyTest : public ::testing::TestWithParam<Case> {};

TEST_P(ClassifyTest, FollowsThePolicy) {
    // A test host carries its port, so "dev.local:8080" admits plain http only on 8080.
    // "Test.Example" is in mixed case and, per the table below, matches no address at all.
    const std::vector<std::string> test_hosts{"dev.local:8080", "Test.Example"};
    const auto parsed = url::parse(GetParam().address);
    ASSERT_TRUE(parsed) << GetParam().address;
    EXPECT_EQ(classify_address(*parsed, test_hosts), GetParam().expected);
}

// Single-letter aliases keep each table row short enough to pair cases on one line.
constexpr auto A = AddressClass::admitted;
constexpr auto O = AddressClass::outside;
constexpr auto R = AddressClass::refused;

INSTANTIATE_TEST_SUITE_P(
    Table, ClassifyTest,
    ::testing::Values(
        // local origin
        Case{"lvapp://localhost/index.html", A}, Case{"lvapp://localhost/index.html?x=1#y", A},
        Case{"lvapp://other/index.html", R}, Case{"lvapp:///index.html", R},
        // harmless kinds
        Case{"about:blank", A}, Case{"data:text/plain,hi", A},
        Case{"blob:lvapp://localhost/0b6f", A},
        // mail and telephone
        Case{"mailto:a@b.example", O}, Case{"tel:+90212", O}, Case{"MAILTO:a@b.example", O},
        // allowed https hosts
        Case{"https://kelmar.example/", A}, Case{"https://www.kelmar.example/x", A},
        Case{"https://a.b.kelmar.example/", A}, Case{"https://lumiveta.example/", A},
        Case{"https://merkez.lumiveta.example/", A},
        Case{"https://acme.lumiveta-cloud.example/", A}, Case{"HTTPS://WWW.KELMAR.EXAMPLE/", A},
        Case{"https://www.kelmar.example:443/", A},
        // outside https
        Case{"https://lumiveta-cloud.example/", O}, Case{"https://kelmar.example.evil.test/", O},
        Case{"https://evilkelmar.example/", O}, Case{"https://www.kelmar.example:8443/", O},
        Case{"https://user@www.kelmar.example/", O}, Case{"https://:pw@www.kelmar.example/", O},
        Case{"https://www.kelmar.example./", O}, Case{"https://[::1]/", O},
        Case{"https://127.0.0.1/", O}, Case{"https://xn--kelmr-fta.example/", O},
        Case{"https://k\xC3\xA9lmar.example/", O},
        // plain http: only the test hosts, with their ports
        Case{"http://www.kelmar.example/", O}, Case{"http://dev.local:8080/", A},
        Case{"http://DEV.local:8080/", A}, Case{"http://dev.local/", O},
        Case{"http://dev.local:8081/", O},
        // an entry in mixed case matches nothing, as in the bridge (tests/data/allow_list.json)
        Case{"http://test.example/", O}, Case{"http://test.example:80/", O},
        // everything else
        Case{"file:///etc/passwd", R}, Case{"ftp://kelmar.example/", R},
        Case{"javascript:alert(1)", R}, Case{"lumiveta://giris?h=x", R},
        Case{"ipc://localhost/lv_bilgi", R}, Case{"ws://kelmar.example/", R}));

// A 3000-character label under kelmar.example is admitted with an empty test-host list, so host
// length does not stop the suffix match.
TEST(Classify, OverlongHostOnAllowedDomainIsStillMatchedBySuffix) {
    const std::string host(3000, 'a');
    const auto parsed = url::parse("https://" + host + ".kelmar.example/");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(classify_address(*parsed, {}), AddressClass::admitted);
}

// The one rule the page recovery, the zoom levels, the bridge's origin, the permission
// origin and the page-load check build on.
TEST(CompanyPage, IsAnAdmittedWebPageAndNothingElse) {
    const std::vector<std::string> test_hosts{"dev.local:8080"};
    const struct {
        const char* address;
        bool company_page;
    } cases[] = {
        {"https://kelmar.example/", true},
        {"https://www.kelmar.example/giris?x=1#y", true},
        {"https://merkez.lumiveta.example/", true},
        {"https://acme.lumiveta-cloud.example/", true},
        {"http://dev.local:8080/", true},
        {"http://DEV.local:8080/a", true},
        // admitted, but no company page
        {"lvapp://localhost/index.html", false},
        {"lvapp://localhost/index.html?sirket-degistir", false},
        {"about:blank", false},
        {"about:srcdoc", false},
        {"data:text/html,<p>x", false},
        {"blob:https://kelmar.example/0b6f", false},
        {"blob:lvapp://localhost/0b6f", false},
        // outside or refused
        {"http://www.kelmar.example/", false},
        {"http://dev.local/", false},
        {"https://dev.local:8080/", false},
        {"https://evilkelmar.example/", false},
        {"https://www.kelmar.example:8443/", false},
        {"https://user@www.kelmar.example/", false},
        {"mailto:a@kelmar.example", false},
        {"file:///etc/passwd", false},
        {"lvapp://other/index.html", false},
        {"ipc://localhost/lv_bilgi", false},
        // no address at all
        {"", false},
        {"kelmar.example", false},
        {"https://", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_company_page(std::string_view(c.address), test_hosts), c.company_page)
            << c.address;
        if (const auto parsed = url::parse(c.address)) {
            EXPECT_EQ(is_company_page(*parsed, test_hosts), c.company_page) << c.address;
        }
    }
    // Without test hosts (a release build) plain http is never a company page.
    EXPECT_FALSE(is_company_page(std::string_view("http://dev.local:8080/"), {}));
    // Admitted https hosts are company pages with no test hosts at all, unlike plain http.
    EXPECT_TRUE(is_company_page(std::string_view("https://kelmar.example/"), {}));
}

} // namespace
} // namespace lv

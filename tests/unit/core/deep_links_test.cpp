/*
 * Tests how lumiveta links are handled. check_link accepts only this scheme with the host giris or
 * kisayol and returns the parser's canonical text. Launch arguments are split into links and
 * options, and new-link payloads must be JSON arrays of absolute URLs. handle_new_links,
 * first_launch and later_launch act on these through a FakeDesktop and a Durum. Accepted giris
 * links become the pending launch address, the last one winning; kisayol links leave it alone.
 * Once the start page is shown, each accepted link brings the window forward and is delivered as a
 * guarded page-event script. At first launch, links are only made pending, before the window is
 * created.
 */
#include "core/deep_links.hpp"

#include "core/lifecycle.hpp"
#include "core/page_event.hpp"
#include "fake_desktop.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lv {
namespace {

using testing::FakeDesktop;

// The start page is shown: links are handed to it.
constexpr std::string_view shown_origin = "lvapp://localhost";

// The expected script for one delivered address, guarded by the shown start-page origin.
std::string delivered_script(std::string_view address) {
    return guarded_page_event_script(address, shown_origin);
}

// Marks the start page as the bridged page, so that scripts in these tests are guarded by the same
// origin delivered_script uses.
void show_start_page(Durum& durum) {
    durum.bridged_page.set(std::string(shown_origin));
}

constexpr std::string_view sign_in =
    "lumiveta://giris?h=acme.kelmar.example&kod=0123456789abcdef0123456789abcdef";

// A link of exactly `bytes` bytes, accepted apart from its length.
std::string link_of_length(std::size_t bytes) {
    std::string link = "lumiveta://giris?kod=";
    link.append(bytes - link.size(), 'a');
    return link;
}

TEST(LinkCheck, AcceptsOnlyTheSchemeWithItsTwoHostsByteForByte) {
    struct Case {
        std::string text;
        std::optional<AcceptedLink> expected;
    };
    // The scheme matches in any case, because the parser lower-cases it, but the host must be
    // giris or kisayol byte for byte. The accepted text is the parser's canonical form:
    // surrounding whitespace is stripped, dot segments are resolved, double quotes, angle brackets
    // and spaces are percent-encoded, and a stray byte becomes the encoded U+FFFD.
    const Case cases[] = {
        {std::string(sign_in), AcceptedLink{LinkKind::sign_in, std::string(sign_in)}},
        {"lumiveta://kisayol/mesai", AcceptedLink{LinkKind::shortcut, "lumiveta://kisayol/mesai"}},
        // The parser lower-cases the scheme, never this scheme's host.
        {"LUMIVETA://giris?h=a", AcceptedLink{LinkKind::sign_in, "lumiveta://giris?h=a"}},
        {"LuMiVeTa://kisayol", AcceptedLink{LinkKind::shortcut, "lumiveta://kisayol"}},
        {"lumiveta://GIRIS?h=a", std::nullopt},
        {"lumiveta://Kisayol/mesai", std::nullopt},
        {"lumiveta://evil", std::nullopt},
        {"lumiveta://giris.evil.test/", std::nullopt},
        {"lumiveta://xn--giris/", std::nullopt},
        {"lumiveta://%67iris", std::nullopt}, // an opaque host is not decoded
        {"lumiveta:giris", std::nullopt},     // no host at all
        {"lumiveta:///giris", std::nullopt},  // an empty host
        {"https://giris/", std::nullopt},
        {"https://www.kelmar.example/?u=lumiveta://giris", std::nullopt},
        {"lumivetax://giris", std::nullopt},
        {"giris", std::nullopt},
        {"", std::nullopt},
        // Nothing beyond the host is looked at; the canonical text is the parser's.
        {"lumiveta://giris:8080/a/../b?x=\"'<\\>#frag",
         AcceptedLink{LinkKind::sign_in, "lumiveta://giris:8080/b?x=%22'%3C\\%3E#frag"}},
        {"lumiveta://u:p@kisayol/x y",
         AcceptedLink{LinkKind::shortcut, "lumiveta://u:p@kisayol/x%20y"}},
        {"  lumiveta://giris?h=a\t", AcceptedLink{LinkKind::sign_in, "lumiveta://giris?h=a"}},
        {"lumiveta://giris?q=</script>\u2028",
         AcceptedLink{LinkKind::sign_in, "lumiveta://giris?q=%3C/script%3E%E2%80%A8"}},
        {"lumiveta://giris?q=\xFF",
         AcceptedLink{LinkKind::sign_in, "lumiveta://giris?q=%EF%BF%BD"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_link(c.text), c.expected) << c.text;
    }
}

// The bound is inclusive: 2000 bytes are accepted and 2001 are refused.
TEST(LinkCheck, AtMost2000Bytes) {
    ASSERT_EQ(link_of_length(2000).size(), 2000u);
    EXPECT_TRUE(check_link(link_of_length(2000)));
    EXPECT_FALSE(check_link(link_of_length(2001)));
    EXPECT_FALSE(check_link(link_of_length(100000)));
}

TEST(LinkArguments, OptionsAndStrayWordsAreNotLinks) {
    struct Case {
        std::string argument;
        bool link;
    };
    const Case cases[] = {
        {std::string(sign_in), true},
        {"lumiveta://evil", true}, // a link, which the check will refuse
        {"https://www.kelmar.example/", true},
        {"mailto:a@b", true},
        {"--gizli", false},
        {"--display=:1", false},
        {"-", false},
        {"--", false},
        {"-lumiveta://giris", false},
        {"merhaba", false},
        {"./rapor.pdf", false},
        {"/tmp/x", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_link_argument(c.argument), c.link) << c.argument;
    }
    // Links are kept in order and stray words are skipped. --gizli sets the hidden flag, and "--"
    // is dropped without stopping the link after it from being read.
    const std::vector<std::string> arguments{"--gizli", "merhaba", "lumiveta://kisayol/tara", "--",
                                             "https://a.example/"};
    const auto read = read_launch_arguments(arguments);
    EXPECT_TRUE(read.hidden);
    EXPECT_EQ(read.links,
              (std::vector<std::string>{"lumiveta://kisayol/tara", "https://a.example/"}));
}

TEST(NewLinkPayload, OnlyAnArrayOfAbsoluteUrlsIsAnEvent) {
    struct Case {
        std::string payload;
        std::optional<std::vector<std::string>> expected;
    };
    using Links = std::vector<std::string>;
    // The whole payload must be one JSON array of absolute-URL strings, and surrounding whitespace
    // is allowed. Any non-string, relative or nested entry, trailing text or invalid UTF-8 rejects
    // the whole array, not just the bad element.
    const Case cases[] = {
        {R"(["lumiveta://giris?h=a"])", Links{"lumiveta://giris?h=a"}},
        {R"(["https://x.example/","lumiveta://evil"])",
         Links{"https://x.example/", "lumiveta://evil"}},
        {"[]", Links{}},
        {" [\"a:b\"] \n\t", Links{"a:b"}},
        {R"(["lumiveta://giris", "relative/path"])", std::nullopt},
        {R"(["lumiveta://giris", 1])", std::nullopt},
        {R"(["lumiveta://giris", null])", std::nullopt},
        {R"([["lumiveta://giris"]])", std::nullopt},
        {R"({"url":"lumiveta://giris"})", std::nullopt},
        {R"("lumiveta://giris")", std::nullopt},
        {R"(["lumiveta://giris"] x)", std::nullopt},
        {R"(["lumiveta://giris"][])", std::nullopt},
        {R"(["lumiveta://giris")", std::nullopt},
        {"[\"lumiveta://giris?\xFF\"]", std::nullopt}, // not UTF-8: not JSON
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_new_link_payload(c.payload), c.expected) << c.payload;
    }
}

TEST(NewLinkPayload, CarriesAnyArgumentBackUnchangedOrAsTheParserReadsIt) {
    const std::vector<std::string> links{std::string(sign_in), "lumiveta://giris?q=\"\\\u2028",
                                         "a:\xFF"};
    // A round trip keeps valid UTF-8 strings exactly, quotes, backslashes and U+2028 included;
    // only the invalid byte changes.
    const auto read = read_new_link_payload(new_link_payload(links));
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[0], links[0]);
    EXPECT_EQ((*read)[1], links[1]);
    EXPECT_EQ((*read)[2], "a:\xEF\xBF\xBD"); // a stray byte is U+FFFD, as the parser reads it
}

// Each test starts with the start page shown. handle wraps the links in a payload made by
// new_link_payload before passing them on.
class NewLinks : public ::testing::Test {
  protected:
    void handle(const std::vector<std::string>& links) {
        handle_new_links(desktop_, durum_, new_link_payload(links));
    }
    // The expected scripts for the given addresses, in the same order.
    std::vector<std::string> delivered(std::initializer_list<std::string_view> addresses) {
        std::vector<std::string> scripts;
        for (const auto address : addresses) {
            scripts.push_back(delivered_script(address));
        }
        return scripts;
    }
    void SetUp() override { show_start_page(durum_); }
    FakeDesktop desktop_;
    Durum durum_;
};

TEST_F(NewLinks, SignInLinkIsStoredBroughtForwardAndDelivered) {
    handle({std::string(sign_in)});
    // A giris link both becomes pending and is delivered, with one forward for the one accepted
    // link.
    EXPECT_EQ(durum_.pending_launch_address.get(), std::string(sign_in));
    EXPECT_EQ(desktop_.forwards, 1);
    EXPECT_EQ(desktop_.scripts, delivered({sign_in}));
}

TEST_F(NewLinks, ShortcutLinkLeavesThePendingAddressAlone) {
    durum_.pending_launch_address.set("lumiveta://giris?h=onceki");
    handle({"lumiveta://kisayol/mesai"});
    EXPECT_EQ(durum_.pending_launch_address.get(), "lumiveta://giris?h=onceki");
    EXPECT_EQ(desktop_.forwards, 1);
    EXPECT_EQ(desktop_.scripts, delivered({"lumiveta://kisayol/mesai"}));
}

TEST_F(NewLinks, RefusedLinksTouchNothing) {
    // A wrong host, another scheme, an upper-case host, an over-long link and mailto all fail
    // check_link. So nothing comes forward, nothing is delivered or made pending, and no window is
    // created.
    handle({"lumiveta://evil", "https://www.kelmar.example/", "lumiveta://GIRIS?h=a",
            link_of_length(2001), "mailto:a@b"});
    EXPECT_EQ(desktop_.forwards, 0);
    EXPECT_TRUE(desktop_.scripts.empty());
    EXPECT_FALSE(durum_.pending_launch_address.get());
    EXPECT_TRUE(desktop_.windows_created.empty());
}

TEST_F(NewLinks, EachAcceptedLinkInOrderAndTheLastSignInWins) {
    // Links 1, 3 and 4 pass, the upper-case scheme being canonicalised, which gives three forwards
    // and three scripts in order. Link 4 is the later giris link, so it is the one left pending.
    handle({"LUMIVETA://giris?h=a&kod=1", "lumiveta://evil", "lumiveta://kisayol/tara",
            "lumiveta://giris?h=b&kod=2"});
    EXPECT_EQ(durum_.pending_launch_address.get(), "lumiveta://giris?h=b&kod=2");
    EXPECT_EQ(desktop_.forwards, 3);
    EXPECT_EQ(desktop_.scripts, delivered({"lumiveta://giris?h=a&kod=1", "lumiveta://kisayol/tara",
                                           "lumiveta://giris?h=b&kod=2"}));
}

TEST_F(NewLinks, AMalformedPayloadIsDroppedWhole) {
    for (const std::string payload :
         {R"(["lumiveta://giris?h=a", "not a url"])", R"(["lumiveta://giris?h=a"] ,)",
          R"({"0":"lumiveta://giris?h=a"})"}) {
        // Each payload fails to read as a whole, so even the valid link inside it is neither
        // forwarded nor delivered.
        handle_new_links(desktop_, durum_, payload);
    }
    EXPECT_EQ(desktop_.forwards, 0);
    EXPECT_TRUE(desktop_.scripts.empty());
    EXPECT_FALSE(durum_.pending_launch_address.get());
}

TEST_F(NewLinks, HostileQueriesStayOneJsonStringInTheScript) {
    const std::string link = "lumiveta://kisayol/x?q=\"');alert(1)//\\\u2028</script>";
    handle({link});
    ASSERT_EQ(desktop_.scripts.size(), 1u);
    const std::string& script = desktop_.scripts[0];
    // The prefix is everything before the quote that opens the JSON string, located in the
    // empty-address script at its first "\"{".
    const std::string prefix = delivered_script("").substr(0, delivered_script("").find("\"{"));
    ASSERT_TRUE(script.starts_with(prefix));
    ASSERT_TRUE(script.ends_with(")"));
    // One string literal, whose text is the data.
    const auto text =
        nlohmann::json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 1));
    ASSERT_TRUE(text.is_string());
    const auto data = nlohmann::json::parse(text.get<std::string>());
    EXPECT_EQ(data, nlohmann::json({{"url", check_link(link)->canonical}}));
    // No raw newline or U+2028 may remain, since JavaScript treats both as line terminators.
    EXPECT_EQ(script.find('\n'), std::string::npos);
    EXPECT_EQ(script.find("\u2028"), std::string::npos);
}

TEST_F(NewLinks, HundredsOfLinksInOneEvent) {
    std::vector<std::string> links;
    // Every index with i % 3 == 2 is refused, so 300 links give 200 accepted. The last accepted
    // one is 298, because 299 % 3 == 2.
    for (int i = 0; i < 300; ++i) {
        links.push_back(i % 3 == 2 ? "lumiveta://evil/" + std::to_string(i)
                                   : "lumiveta://kisayol/" + std::to_string(i));
    }
    handle(links);
    EXPECT_EQ(desktop_.forwards, 200);
    ASSERT_EQ(desktop_.scripts.size(), 200u);
    EXPECT_EQ(desktop_.scripts.front(), delivered_script("lumiveta://kisayol/0"));
    EXPECT_EQ(desktop_.scripts.back(), delivered_script("lumiveta://kisayol/298"));
}

TEST(LinksAtStart, TheLastAcceptedSignInLinkIsPendingAndNothingIsDelivered) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> pending;
    };
    // At first launch only the last accepted giris link counts. An upper-case host is refused, so
    // h=a stays pending, and kisayol or refused links leave nothing pending.
    const Case cases[] = {
        {{"--gizli", std::string(sign_in)}, std::string(sign_in)},
        {{std::string(sign_in)}, std::string(sign_in)},
        {{"LUMIVETA://giris?h=a", "lumiveta://kisayol/mesai"}, "lumiveta://giris?h=a"},
        {{"lumiveta://giris?h=a", "lumiveta://giris?h=b"}, "lumiveta://giris?h=b"},
        {{"lumiveta://giris?h=a", "lumiveta://GIRIS?h=b"}, "lumiveta://giris?h=a"},
        {{"lumiveta://kisayol/mesai"}, std::nullopt},
        {{"lumiveta://evil", "https://giris/", link_of_length(2001)}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeDesktop desktop;
        Durum durum;
        const auto arguments = read_launch_arguments(c.arguments);
        first_launch(desktop, durum, arguments);
        EXPECT_EQ(durum.pending_launch_address.get(), c.pending)
            << ::testing::PrintToString(c.arguments);
        // Exactly one window is created, shown unless the hidden flag was read. Nothing is
        // forwarded or delivered at first launch.
        EXPECT_EQ(desktop.windows_created, std::vector<bool>{!arguments.hidden});
        EXPECT_EQ(desktop.forwards, 0);
        EXPECT_TRUE(desktop.scripts.empty());
    }
}

TEST(LinksAtStart, ArePendingBeforeTheWindowExists) {
    // Records the pending address at the moment the main window is created, proving that
    // first_launch sets it before that call.
    class Watching : public FakeDesktop {
      public:
        explicit Watching(const Durum& durum) : durum_(durum) {}
        void create_main_window(bool shown) override {
            pending_when_created = durum_.pending_launch_address.get();
            FakeDesktop::create_main_window(shown);
        }
        std::optional<std::string> pending_when_created;

      private:
        const Durum& durum_;
    };
    Durum durum;
    Watching desktop(durum);
    const std::vector<std::string> arguments{std::string(sign_in)};
    first_launch(desktop, durum, read_launch_arguments(arguments));
    EXPECT_EQ(desktop.pending_when_created, std::string(sign_in));
}

// Its links are one new-link event (each accepted one comes forward and is delivered), and
// the launch itself brings the window forward, whatever its links were.
TEST(LaterLaunch, WithLinksIsANewLinkEventAndAlwaysBringsForward) {
    struct Case {
        std::vector<std::string> arguments;
        int forwards;
        std::size_t deliveries;
    };
    // For {--gizli, kisayol/mesai, giris?h=a}, there is one forward for the launch plus one per
    // accepted link, giving 3, and two scripts are delivered.
    const Case cases[] = {
        {{}, 1, 0},
        {{"--gizli"}, 1, 0},
        {{"merhaba", "--display=:1"}, 1, 0},
        {{std::string(sign_in)}, 2, 1},
        {{"--gizli", "lumiveta://kisayol/mesai", "lumiveta://giris?h=a"}, 3, 2},
        // Only refused links: nothing is delivered, and the window comes forward as for any
        // later launch.
        {{"lumiveta://evil"}, 1, 0},
        {{"https://www.kelmar.example/", "lumiveta://GIRIS"}, 1, 0},
        {{"lumiveta://evil", "lumiveta://kisayol/tara"}, 2, 1},
    };
    for (const auto& c : cases) {
        FakeDesktop desktop;
        Durum durum;
        show_start_page(durum);
        later_launch(desktop, durum, read_launch_arguments(c.arguments));
        EXPECT_EQ(desktop.forwards, c.forwards) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(desktop.scripts.size(), c.deliveries) << ::testing::PrintToString(c.arguments);
        // A later launch creates no window in any of these cases; it only brings the existing one
        // forward.
        EXPECT_TRUE(desktop.windows_created.empty());
    }
}

} // namespace
} // namespace lv

/*
 * Tests run_command, which finds a command by name or table entry, reads and checks its JSON body,
 * runs it against a desktop and a Durum, and returns a CommandAnswer holding JSON text or an error
 * message. FakeDesktop records notifications, opened addresses, navigations, hides and forwards,
 * so untouched() can prove a refused command did nothing; ThrowingDesktop makes notify throw. The
 * cases fix exact error texts, the inclusive body-size limit, how lv_bildir cleans titles and
 * bodies, which addresses lv_disac hands on, and that reading the pending launch address leaves it
 * in place. They also fix the six table names and that every answer is valid UTF-8.
 */
#include "core/commands.hpp"

#include "core/durum.hpp"
#include "fake_desktop.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lv {
namespace {

using Json = nlohmann::json;

using testing::FakeDesktop;
using testing::Notification;

// The answer's JSON on success, its error text otherwise.
const std::string& text(const CommandAnswer& answer) {
    // value() and error() both return a string, so one helper serves for comparisons and failure
    // messages either way.
    return answer.ok() ? answer.value() : answer.error();
}

// Nothing was shown, opened or done to the window.
bool untouched(const FakeDesktop& desktop) {
    // All five FakeDesktop records must be empty or zero; a single notification, opened address,
    // navigation, hide or forward counts as touching.
    return desktop.notifications.empty() && desktop.opened.empty() && desktop.navigations.empty() &&
           desktop.hides == 0 && desktop.forwards == 0;
}

class ThrowingDesktop : public FakeDesktop {
  public:
    // Throws from inside the platform call, so a test can check that run_command turns the
    // exception into an error answer instead of letting it escape.
    void notify(std::string_view, std::optional<std::string_view>) override {
        throw std::runtime_error("notification service gone");
    }
};

// A body of exactly `size` bytes with valid lv_bildir arguments and padding.
std::string padded_bildir_body(std::size_t size) {
    const std::string head = R"({"baslik":"a","metin":"b","pad":")";
    const std::string tail = R"("})";
    // head is 33 bytes and tail 2, so padded_bildir_body(65536) fills 65501 bytes with 'x'. size
    // must be at least 35, or the unsigned subtraction wraps around.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

// The strict serialiser throws on any invalid UTF-8.
bool valid_utf8(const std::string& text) {
    try {
        // nlohmann::json's dump throws type_error on invalid UTF-8 under its default error
        // handler, so the catch is the false case.
        static_cast<void>(Json(text).dump());
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

struct ErrorCase {
    std::string what;
    std::string name;
    std::string body;
    std::string error;
};

// Refused: an unknown name, bad arguments, a notification with nothing to show, an address
// the opener may not have. Nothing runs and the pending launch address stays.
TEST(Commands, RefusedCommandsAnswerTheirErrorAndDoNothing) {
    const std::string too_large =
        "the request body of command `lv_bildir` is larger than 65536 bytes";
    // Error formats traced here. An unknown name gives "command X not found", and a space in the
    // name shows as '?'. An argument error names the first failing key, baslik before metin, then
    // the reason. A no-argument command leaves the key out. A body over the limit is refused by
    // size before any parsing.
    std::vector<ErrorCase> cases{
        {"unknown name", "lv_x", "{}", "command lv_x not found"},
        {"wrong case", "LV_BILGI", "{}", "command LV_BILGI not found"},
        {"wrong case, one letter", "lv_Bildir", R"({"baslik":"a","metin":"b"})",
         "command lv_Bildir not found"},
        {"empty name", "", "{}", "command  not found"},
        {"name with a space", "lv_bilgi ", "{}", "command lv_bilgi? not found"},
        {"dashes instead of underscores", "lv-bilgi", "{}", "command lv-bilgi not found"},
        {"baslik missing", "lv_bildir", R"({"metin":"b"})",
         "invalid args `baslik` for command `lv_bildir`: missing required key baslik"},
        {"metin missing", "lv_bildir", R"({"baslik":"a"})",
         "invalid args `metin` for command `lv_bildir`: missing required key metin"},
        {"both missing, empty body", "lv_bildir", "",
         "invalid args `baslik` for command `lv_bildir`: missing required key baslik"},
        {"both missing, null body", "lv_bildir", "null",
         "invalid args `baslik` for command `lv_bildir`: missing required key baslik"},
        {"baslik a number", "lv_bildir", R"({"baslik":5,"metin":"b"})",
         "invalid args `baslik` for command `lv_bildir`: expected a string, found number"},
        {"baslik null", "lv_bildir", R"({"baslik":null,"metin":"b"})",
         "invalid args `baslik` for command `lv_bildir`: expected a string, found null"},
        {"metin an object", "lv_bildir", R"({"baslik":"a","metin":{}})",
         "invalid args `metin` for command `lv_bildir`: expected a string, found object"},
        {"metin a boolean", "lv_bildir", R"({"baslik":"a","metin":true})",
         "invalid args `metin` for command `lv_bildir`: expected a string, found boolean"},
        {"member names are case-sensitive", "lv_bildir", R"({"Baslik":"a","metin":"b"})",
         "invalid args `baslik` for command `lv_bildir`: missing required key baslik"},
        {"url missing", "lv_disac", "{}",
         "invalid args `url` for command `lv_disac`: missing required key url"},
        {"url null", "lv_disac", R"({"url":null})",
         "invalid args `url` for command `lv_disac`: expected a string, found null"},
        {"url an array", "lv_disac", R"({"url":["https://kelmar.example"]})",
         "invalid args `url` for command `lv_disac`: expected a string, found array"},
        {"body an array", "lv_bildir", R"([{"baslik":"a","metin":"b"}])",
         "invalid args `baslik` for command `lv_bildir`: the request body is a JSON array, not "
         "an object"},
        {"body a string", "lv_disac", R"("https://kelmar.example")",
         "invalid args `url` for command `lv_disac`: the request body is a JSON string, not an "
         "object"},
        {"body not JSON", "lv_bildir", R"({"baslik":"a","metin":"b")",
         "invalid args `baslik` for command `lv_bildir`: the request body is not valid JSON"},
        {"body with trailing garbage", "lv_disac", R"({"url":"https://kelmar.example"} x)",
         "invalid args `url` for command `lv_disac`: the request body is not valid JSON"},
        {"invalid UTF-8 inside a string", "lv_bildir", "{\"baslik\":\"a\xff\",\"metin\":\"b\"}",
         "invalid args `baslik` for command `lv_bildir`: the request body is not valid JSON"},
        {"a broken surrogate escape", "lv_bildir", R"({"baslik":"a\ud83","metin":"b"})",
         "invalid args `baslik` for command `lv_bildir`: the request body is not valid JSON"},
        {"a lone surrogate escape outside a string", "lv_bildir",
         R"({"baslik":"a","metin":\ud83d})",
         "invalid args `baslik` for command `lv_bildir`: the request body is not valid JSON"},
        {"no-argument command, body an array", "lv_bilgi", "[]",
         "invalid args for command `lv_bilgi`: the request body is a JSON array, not an object"},
        {"no-argument command, body a number", "lv_bildirim_izin", "1",
         "invalid args for command `lv_bildirim_izin`: the request body is a JSON number, not "
         "an object"},
        {"no-argument command, body not JSON", "lv_acilis_url", "{",
         "invalid args for command `lv_acilis_url`: the request body is not valid JSON"},
        {"body one byte over the limit", "lv_bildir",
         padded_bildir_body(max_command_body_bytes + 1), too_large},
        {"no-argument command, body over the limit", "lv_bilgi",
         std::string(max_command_body_bytes + 1, ' '),
         "the request body of command `lv_bilgi` is larger than 65536 bytes"},
    };
    // Titles and bodies that are empty once cleaned.
    for (const auto& [baslik, metin] : std::vector<std::pair<std::string, std::string>>{
             {"", ""},
             {"   ", "\t\n"},
             {"\x01\x02", "\xC2\x9F"},
             {"\xE2\x80\x83", "\xE3\x80\x80\xC2\xA0"},
         }) {
        // dump() escapes each pair into valid JSON. Every pair holds only characters that cleaning
        // removes, so both fields end up empty and the command refuses with its own message.
        const std::string body = Json{{"baslik", baslik}, {"metin", metin}}.dump();
        cases.push_back({"nothing to show: " + body, "lv_bildir", body, "Boş bildirim."});
    }
    for (const std::string& url : std::vector<std::string>{
             "javascript:alert(1)",
             "file:///etc/passwd",
             "data:text/html,<b>x</b>",
             "lvapp://localhost/index.html",
             "ipc://localhost/lv_bilgi",
             "/yol",
             "kelmar.example",
             "",
             "https://kelmar.example/" + std::string(4000, 'a'),
         }) {
        // Refused addresses: schemes other than those accepted further down, a relative path, a
        // bare host, an empty string and a very long https address. substr(0, 60) keeps the trace
        // label short.
        cases.push_back({"address refused: " + url.substr(0, 60), "lv_disac",
                         Json{{"url", url}}.dump(), "Bu adres açılamaz."});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDesktop desktop;
        Durum durum;
        // A pending launch address set beforehand lets the last check prove a refused command
        // leaves it unchanged.
        durum.pending_launch_address.set("lumiveta://ac");
        const CommandAnswer answer = run_command(c.name, c.body, desktop, durum);
        EXPECT_FALSE(answer.ok());
        EXPECT_EQ(text(answer), c.error);
        EXPECT_TRUE(untouched(desktop));
        EXPECT_EQ(durum.pending_launch_address.get(), "lumiveta://ac");
    }
}

TEST(Commands, ErrorTextForAnOddNameIsShortPrintableAscii) {
    FakeDesktop desktop;
    Durum durum;
    const std::string name = "lv_\xff\xfe\n" + std::string(100, 'a');
    const CommandAnswer answer = run_command(name, "{}", desktop, durum);
    EXPECT_FALSE(answer.ok());
    // Traced: the bytes 0xFF and 0xFE and the newline each become '?'. The name is cut after 64
    // characters ("lv_", three '?', 58 'a'), and "..." is appended.
    EXPECT_EQ(text(answer), "command lv_???" + std::string(58, 'a') + "... not found");
}

struct SuccessCase {
    const char* what;
    std::string name;
    std::string body;
    Json expected;
};

TEST(Commands, ArgumentFreeCommandsAnswerWithAnyObjectOrNoBody) {
    const Json info{{"surum", "1.0.0"}, {"isletim", "linux"}};
    std::vector<SuccessCase> cases;
    // Each of five bodies is run against all four argument-free commands: empty, whitespace only,
    // an empty object, null, and an object with stray members. The stray "surum" shows that body
    // members cannot change lv_bilgi's answer.
    for (const std::string body : {"", "  \n", "{}", "null", R"({"extra":[1,2],"surum":"9"})"}) {
        cases.push_back({"lv_bilgi", "lv_bilgi", body, info});
        cases.push_back({"lv_bildirim_izin", "lv_bildirim_izin", body, "granted"});
        cases.push_back({"lv_bildirim_izin_iste", "lv_bildirim_izin_iste", body, "granted"});
        cases.push_back({"lv_acilis_url", "lv_acilis_url", body, nullptr});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " with body '" + c.body + "'");
        FakeDesktop desktop;
        Durum durum;
        const CommandAnswer answer = run_command(c.name, c.body, desktop, durum);
        ASSERT_TRUE(answer.ok()) << text(answer);
        EXPECT_EQ(Json::parse(text(answer)), c.expected);
        EXPECT_TRUE(untouched(desktop));
    }
}

TEST(Commands, BilgiAnswersExactlyTheTwoMembers) {
    FakeDesktop desktop;
    Durum durum;
    const CommandAnswer answer = run_command("lv_bilgi", "{}", desktop, durum);
    ASSERT_TRUE(answer.ok());
    // Compared as text rather than parsed, so the answer must hold exactly these two members in
    // this order with no whitespace.
    EXPECT_EQ(text(answer), R"({"isletim":"linux","surum":"1.0.0"})");
}

TEST(Commands, BodyAtTheLimitIsAccepted) {
    FakeDesktop desktop;
    Durum durum;
    const std::string body = padded_bildir_body(max_command_body_bytes);
    // 33 bytes of head, 65501 'x' and 2 bytes of tail make exactly the limit.
    ASSERT_EQ(body.size(), 65536U);
    const CommandAnswer answer = run_command("lv_bildir", body, desktop, durum);
    EXPECT_TRUE(answer.ok()) << text(answer);
    EXPECT_EQ(desktop.notifications, (std::vector<Notification>{{"a", "b"}}));
}

TEST(Commands, DeeplyNestedBodyIsHandled) {
    FakeDesktop desktop;
    Durum durum;
    // depth is 65536 / 2 - 40 = 32728, so the brackets take 65456 bytes and leave 80 for the rest.
    // The command must still parse the body and open the address despite this nesting.
    const std::size_t depth = max_command_body_bytes / 2 - 40;
    const std::string body = R"({"url":"https://kelmar.example/","x":)" + std::string(depth, '[') +
                             std::string(depth, ']') + "}";
    ASSERT_LE(body.size(), max_command_body_bytes);
    const CommandAnswer answer = run_command("lv_disac", body, desktop, durum);
    EXPECT_TRUE(answer.ok()) << text(answer);
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"https://kelmar.example/"}));
}

struct BildirCase {
    const char* what;
    std::string baslik;
    std::string metin;
    Notification shown;
};

TEST(Commands, BildirShowsTheCleanedNotification) {
    const std::string a200(200, 'a');
    const std::string b400(400, 'b');
    // U+1F600 is four UTF-8 bytes but one character.
    const std::string face = "\xF0\x9F\x98\x80";
    std::string faces150;
    for (int i = 0; i < 150; ++i) {
        faces150 += face;
    }
    std::string faces120;
    for (int i = 0; i < 120; ++i) {
        faces120 += face;
    }
    // Rules traced: a title keeps 120 characters and a body 300, counted as code points, so 150
    // four-byte faces keep 120. An empty title becomes the product name, and an empty body becomes
    // std::nullopt. Each control or break inside becomes one space, so "\r\n" gives two. The ends
    // are trimmed of White_Space, and JSON escapes are decoded before cleaning.
    const std::vector<BildirCase> cases{
        {"both given", "Toplantı", "Saat 15:00'te", {"Toplantı", "Saat 15:00'te"}},
        {"empty title becomes the product name", "", "Yeni mesaj", {"Lumiveta", "Yeni mesaj"}},
        {"empty body is left out", "Başlık", "", {"Başlık", std::nullopt}},
        {"title of spaces and controls counts as empty",
         " \t\x01\n\x7f ",
         "gövde",
         {"Lumiveta", "gövde"}},
        {"body of controls and spaces counts as empty",
         "başlık",
         "\r\n\t \u0085\u00A0",
         {"başlık", std::nullopt}},
        {"title of 200 characters keeps 120", a200, "x", {std::string(120, 'a'), "x"}},
        {"body of 400 characters keeps 300", "t", b400, {"t", std::string(300, 'b')}},
        {"tabs and line breaks inside become spaces", "a\tb\nc", "d\r\ne", {"a b c", "d  e"}},
        {"C1 controls inside become spaces", "a\u0080b\u009Fc", "x\u0085y", {"a b c", "x y"}},
        {"NUL inside becomes a space", std::string("a\0b", 3), "c", {"a b", "c"}},
        {"ends are trimmed of White_Space",
         "\u3000 Başlık\u2028",
         "\u00A0metin ",
         {"Başlık", "metin"}},
        {"astral characters count once", faces150, "x", {faces120, "x"}},
        {"JSON escapes are read first", "\\u0007zil\\u0007", "\\ud83d\\ude00", {"zil", face}},
        // A text cut inside a surrogate pair: the lone half reads as U+FFFD.
        {"a lone surrogate escape reads as U+FFFD",
         "Toplant\\u0131 \\ud83d",
         "\\ude00 g\\u00f6vde",
         {"Toplantı \xEF\xBF\xBD", "\xEF\xBF\xBD gövde"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDesktop desktop;
        Durum durum;
        // Written by hand so that JSON escape sequences in a case arrive as escapes.
        const bool raw = c.baslik.find("\\u") != std::string::npos;
        const std::string body =
            raw ? R"({"baslik":")" + c.baslik + R"(","metin":")" + c.metin + R"("})"
                : Json{{"baslik", c.baslik}, {"metin", c.metin}}.dump();
        const CommandAnswer answer = run_command("lv_bildir", body, desktop, durum);
        ASSERT_TRUE(answer.ok()) << text(answer);
        // A shown notification answers with the JSON text null.
        EXPECT_EQ(text(answer), "null");
        EXPECT_EQ(desktop.notifications, std::vector<Notification>{c.shown});
    }
}

TEST(Commands, BildirIgnoresExtraMembers) {
    FakeDesktop desktop;
    Durum durum;
    // The extra members id and url are ignored: the notification still shows, and url is not
    // opened.
    const CommandAnswer answer =
        run_command("lv_bildir", R"({"id":7,"baslik":"a","metin":"b","url":"https://x.example"})",
                    desktop, durum);
    ASSERT_TRUE(answer.ok()) << text(answer);
    EXPECT_EQ(desktop.notifications, (std::vector<Notification>{{"a", "b"}}));
    EXPECT_TRUE(desktop.opened.empty());
}

TEST(Commands, AFailingPlatformCallBecomesAnError) {
    ThrowingDesktop desktop;
    Durum durum;
    const CommandAnswer answer =
        run_command("lv_bildir", R"({"baslik":"a","metin":"b"})", desktop, durum);
    EXPECT_FALSE(answer.ok());
    // The exception's own text is not passed on; the error names only the command.
    EXPECT_EQ(text(answer), "command lv_bildir failed");
}

TEST(Commands, DisacHandsAllowedAddressesToTheOpener) {
    // Web addresses are handed on with the scheme and host lower-cased and an empty path given as
    // "/". mailto and tel addresses pass unchanged.
    const std::vector<std::pair<std::string, std::string>> cases{
        // {url argument, address handed to the opener}
        {"https://kelmar.example/a?b=1", "https://kelmar.example/a?b=1"},
        {"HTTPS://Example.COM", "https://example.com/"},
        {"http://example.com/x", "http://example.com/x"},
        {"mailto:ad.soyad@sirketiniz.example", "mailto:ad.soyad@sirketiniz.example"},
        {"tel:+905551234567", "tel:+905551234567"},
    };
    for (const auto& [url, handed_over] : cases) {
        SCOPED_TRACE(url);
        FakeDesktop desktop;
        Durum durum;
        const CommandAnswer answer =
            run_command("lv_disac", Json{{"url", url}}.dump(), desktop, durum);
        EXPECT_TRUE(answer.ok());
        EXPECT_EQ(text(answer), "null");
        EXPECT_EQ(desktop.opened, std::vector<std::string>{handed_over});
        EXPECT_TRUE(desktop.notifications.empty());
    }
}

TEST(Commands, DisacPassesTheOpenersMessageOn) {
    const std::vector<std::pair<std::string, std::string>> cases{
        // {the opener's message, the error text}
        {"Operation not supported", "Operation not supported"},
        {"Bu adres açılamaz.", "Bu adres açılamaz."},
        {"bad \xff text", "bad \xEF\xBF\xBD text"},
    };
    for (const auto& [message, error] : cases) {
        SCOPED_TRACE(message);
        FakeDesktop desktop;
        // opener_error makes the fake opener fail with this message after recording the address,
        // so opened shows the opener was called.
        desktop.opener_error = message;
        Durum durum;
        const CommandAnswer answer =
            run_command("lv_disac", R"({"url":"https://kelmar.example/"})", desktop, durum);
        // The message becomes the error verbatim, except that an invalid byte is replaced by
        // U+FFFD.
        EXPECT_FALSE(answer.ok());
        EXPECT_EQ(text(answer), error);
        EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://kelmar.example/"});
    }
}

TEST(Commands, AcilisUrlAnswersThePendingAddressWithoutClearingIt) {
    FakeDesktop desktop;
    Durum durum;
    for (int i = 0; i < 2; ++i) {
        // With nothing pending, the answer is null on every call.
        const CommandAnswer answer = run_command("lv_acilis_url", "", desktop, durum);
        ASSERT_TRUE(answer.ok());
        EXPECT_EQ(text(answer), "null");
    }
    durum.pending_launch_address.set("lumiveta://ac?sirket=\"acme\"");
    for (int i = 0; i < 2; ++i) {
        const CommandAnswer answer = run_command("lv_acilis_url", "{}", desktop, durum);
        ASSERT_TRUE(answer.ok());
        EXPECT_EQ(Json::parse(text(answer)), "lumiveta://ac?sirket=\"acme\"");
    }
    // After two reads the address is still held, so lv_acilis_url never clears it.
    EXPECT_EQ(durum.pending_launch_address.get(), "lumiveta://ac?sirket=\"acme\"");
}

TEST(Commands, AcilisUrlAnswerIsValidJsonEvenForBrokenBytes) {
    FakeDesktop desktop;
    Durum durum;
    durum.pending_launch_address.set(std::string("lumiveta://a\xff\xc3"));
    const CommandAnswer answer = run_command("lv_acilis_url", "", desktop, durum);
    ASSERT_TRUE(answer.ok());
    // Each of the two invalid bytes becomes its own U+FFFD.
    EXPECT_EQ(Json::parse(text(answer)), "lumiveta://a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Commands, NamesAreTheSixAndNoOther) {
    for (const auto& command : command_table) {
        const std::string_view name = command.name;
        EXPECT_TRUE(is_command(name)) << name;
        // find_command must return the table entry itself, not a copy, for every listed name.
        EXPECT_EQ(find_command(name), &command) << name;
    }
    // Lookup is exact: an empty name, a prefix, a suffix, a different case or an extra letter all
    // miss.
    for (const std::string_view other : {"", "lv_", "lv_bilgi2", "LV_BILDIR", "lv_disaç"}) {
        EXPECT_FALSE(is_command(other)) << other;
        EXPECT_EQ(find_command(other), nullptr) << other;
    }
}

// The channel hands on the entry it found; run by its entry or by its name, a command
// answers alike, and the body bound holds either way.
TEST(Commands, AnEntryRunsAsItsNameDoes) {
    // The list mixes successes with a missing key and an over-limit body, so the entry and name
    // paths must agree on refusals too.
    const std::vector<std::pair<std::string_view, std::string>> calls{
        {"lv_bildir", R"({"baslik":"a","metin":"b"})"},
        {"lv_bildir", R"({"metin":"b"})"},
        {"lv_disac", R"({"url":"https://kelmar.example/"})"},
        {"lv_bilgi", std::string(max_command_body_bytes + 1, ' ')},
    };
    for (const auto& [name, body] : calls) {
        const Command* command = find_command(name);
        ASSERT_NE(command, nullptr) << name;
        FakeDesktop by_entry_desktop;
        Durum by_entry_durum;
        FakeDesktop by_name_desktop;
        Durum by_name_durum;
        const CommandAnswer by_entry =
            run_command(*command, body, by_entry_desktop, by_entry_durum);
        const CommandAnswer by_name = run_command(name, body, by_name_desktop, by_name_durum);
        EXPECT_EQ(by_entry.ok(), by_name.ok()) << name;
        EXPECT_EQ(text(by_entry), text(by_name)) << name;
    }
    // The limit is inclusive: 65536 bytes pass, and 65537 are too large.
    EXPECT_FALSE(command_body_too_large(max_command_body_bytes));
    EXPECT_TRUE(command_body_too_large(max_command_body_bytes + 1));
}

TEST(Commands, EveryAnswerIsValidUtf8) {
    FakeDesktop desktop;
    // Both the opener's message and the pending address hold invalid UTF-8, so the failure text
    // and the success answer must each be repaired.
    desktop.opener_error = std::string("\xC0\xAF");
    Durum durum;
    durum.pending_launch_address.set(std::string("\xed\xa0\x80"));
    // The calls cover an invalid name, an invalid pending address, a failing opener and an invalid
    // byte inside a body, so each path that copies outside bytes into an answer is checked.
    const std::vector<std::pair<std::string, std::string>> calls{
        {"lv_\xff", "{}"},
        {"lv_acilis_url", ""},
        {"lv_disac", R"({"url":"tel:1"})"},
        {"lv_bildir", "{\"baslik\":\"\xff\"}"},
    };
    for (const auto& [name, body] : calls) {
        const CommandAnswer answer = run_command(name, body, desktop, durum);
        EXPECT_TRUE(valid_utf8(text(answer))) << name;
    }
}

} // namespace
} // namespace lv

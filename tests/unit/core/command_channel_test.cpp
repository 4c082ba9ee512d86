/*
 * Tests answer_channel_request, the gate in front of the command table. A request is checked for
 * the main window, then the method, the address form, the command name, the origin, the body size
 * and the arguments, and only then does the command run and its answer become an HttpReply. Every
 * case builds its own FakeDesktop and Durum, so nothing shown or stored carries into the next
 * case. Refusals are checked three ways: by status, by the JSON string in the body, and by an
 * empty notification list, which proves the command never ran. Header tests fix which callers get
 * a reply they may read.
 */
#include "core/command_channel.hpp"

#include "core/commands.hpp"
#include "fake_desktop.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace lv {
namespace {

using Json = nlohmann::json;

// The admitted origin used by most cases; the header test shows the gate echoes it back as
// Access-Control-Allow-Origin. The same host over plain http is refused below.
constexpr std::string_view company = "https://acme.kelmar.example";

// A request that passes every check; each case changes one field.
ChannelRequest good_request(std::string_view address = "ipc://localhost/lv_bildir",
                            std::string_view body = R"({"baslik":"a","metin":"b"})") {
    // ChannelRequest fields in order: from_main_window, method, address, origin, body. A body of
    // std::nullopt is how the gate sees a body over the size limit, which gives 413 below.
    return {true, "POST", address, company, body};
}

// One refused request: a label printed with any failure, the request, and the expected status and
// error text. The error is compared with the parsed reply body, so a refusal's body must be a
// single JSON string.
struct Refusal {
    const char* what;
    ChannelRequest request;
    int status;
    std::string error;
};

TEST(ChannelGate, RefusesEachFaultWithItsStatusAndRunsNothing) {
    // Copies the passing request, applies one change in place and returns the copy. Each case then
    // differs from success only in the field it names.
    const auto with = [](auto change) {
        ChannelRequest request = good_request();
        change(request);
        return request;
    };
    // Statuses traced by these rows. 403 is for a view other than the main window or a refused
    // origin. 405 is for any method but exactly "POST". 404 is for an address that is not
    // localhost with one path segment and no port or query, or for an unknown or wrongly cased
    // name. 413 is for an absent body, and 400 is for bad arguments or the command's own error. An
    // address ending in "/" names the empty command, so its message holds two spaces.
    const Refusal cases[] = {
        {"another view", with([](auto& r) { r.from_main_window = false; }), 403,
         "commands are only served to the main window"},
        {"GET", with([](auto& r) { r.method = "GET"; }), 405, "commands are sent with POST"},
        {"lower-case post", with([](auto& r) { r.method = "post"; }), 405,
         "commands are sent with POST"},
        {"another host", with([](auto& r) { r.address = "ipc://example/lv_bildir"; }), 404,
         "not a command address"},
        {"a query", with([](auto& r) { r.address = "ipc://localhost/lv_bildir?x=1"; }), 404,
         "not a command address"},
        {"a deeper path", with([](auto& r) { r.address = "ipc://localhost/a/lv_bildir"; }), 404,
         "not a command address"},
        {"a port", with([](auto& r) { r.address = "ipc://localhost:1/lv_bildir"; }), 404,
         "not a command address"},
        {"another scheme", with([](auto& r) { r.address = "https://localhost/lv_bildir"; }), 404,
         "not a command address"},
        {"not an address", with([](auto& r) { r.address = "lv_bildir"; }), 404,
         "not a command address"},
        {"unknown command", with([](auto& r) { r.address = "ipc://localhost/lv_sil"; }), 404,
         "command lv_sil not found"},
        {"wrong case", with([](auto& r) { r.address = "ipc://localhost/LV_BILDIR"; }), 404,
         "command LV_BILDIR not found"},
        {"the channel's root", with([](auto& r) { r.address = "ipc://localhost/"; }), 404,
         "command  not found"},
        {"no origin", with([](auto& r) { r.origin = std::nullopt; }), 403,
         "command lv_bildir is not allowed here"},
        {"empty origin", with([](auto& r) { r.origin = ""; }), 403,
         "command lv_bildir is not allowed here"},
        {"opaque origin", with([](auto& r) { r.origin = "null"; }), 403,
         "command lv_bildir is not allowed here"},
        {"foreign origin", with([](auto& r) { r.origin = "https://evil.example"; }), 403,
         "command lv_bildir is not allowed here"},
        {"plain http company", with([](auto& r) { r.origin = "http://acme.kelmar.example"; }), 403,
         "command lv_bildir is not allowed here"},
        {"too large", with([](auto& r) { r.body = std::nullopt; }), 413, "request body too large"},
        {"bad arguments", with([](auto& r) { r.body = R"({"baslik":"a"})"; }), 400,
         "invalid args `metin` for command `lv_bildir`: missing required key metin"},
        {"a command's own error", with([](auto& r) { r.body = R"({"baslik":" ","metin":""})"; }),
         400, "Boş bildirim."},
    };
    for (const auto& c : cases) {
        testing::FakeDesktop desktop;
        Durum durum;
        const HttpReply reply = answer_channel_request(c.request, desktop, durum);
        EXPECT_EQ(reply.status, c.status) << c.what;
        // Comparing the parsed body with a std::string passes only if the body is one JSON string
        // with exactly that text.
        EXPECT_EQ(Json::parse(reply.body), c.error) << c.what;
        // This holds even for the command's own 400 error, so lv_bildir rejects a blank
        // notification before it calls notify.
        EXPECT_TRUE(desktop.notifications.empty()) << c.what;
    }
}

TEST(ChannelGate, ChecksComeInTheirOrder) {
    // Each request is wrong in every later respect too: the first check decides.
    struct Case {
        ChannelRequest request;
        int status;
    };
    const Case cases[] = {
        {{false, "GET", "ipc://x/", std::nullopt, std::nullopt}, 403},
        {{true, "GET", "ipc://x/", std::nullopt, std::nullopt}, 405},
        {{true, "POST", "ipc://x/", std::nullopt, std::nullopt}, 404},
        {{true, "POST", "ipc://localhost/lv_sil", std::nullopt, std::nullopt}, 404},
        {{true, "POST", "ipc://localhost/lv_bilgi", std::nullopt, std::nullopt}, 403},
        {{true, "POST", "ipc://localhost/lv_bilgi", company, std::nullopt}, 413},
        {{true, "POST", "ipc://localhost/lv_bilgi", company, "[]"}, 400},
        {{true, "POST", "ipc://localhost/lv_bilgi", company, ""}, 200},
    };
    for (const auto& c : cases) {
        testing::FakeDesktop desktop;
        Durum durum;
        EXPECT_EQ(answer_channel_request(c.request, desktop, durum).status, c.status)
            << c.request.address << " " << c.request.method;
    }
}

TEST(ChannelGate, AdmittedCallsRunTheCommand) {
    struct Case {
        std::string_view origin;
        std::string_view address;
        std::string_view body;
        Json answer;
    };
    // Each row pairs a different admitted origin with a command. The expected answer is the
    // command's own JSON: an object for lv_bilgi, a string for lv_bildirim_izin_iste, and null for
    // lv_acilis_url with nothing pending and for lv_bildir once shown.
    const Case cases[] = {
        {"lvapp://localhost", "ipc://localhost/lv_bilgi", "",
         Json{{"surum", "1.0.0"}, {"isletim", "linux"}}},
        {company, "ipc://localhost/lv_bildirim_izin_iste", "{}", "granted"},
        {"https://kelmar.example", "ipc://localhost/lv_acilis_url", "null", nullptr},
        {"https://ws.lumiveta-cloud.example", "ipc://localhost/lv_bildir",
         R"({"baslik":"a","metin":"b"})", nullptr},
    };
    for (const auto& c : cases) {
        testing::FakeDesktop desktop;
        Durum durum;
        const HttpReply reply =
            answer_channel_request({true, "POST", c.address, c.origin, c.body}, desktop, durum);
        // Printing the body shows the refusal text when the gate turned the origin away.
        EXPECT_EQ(reply.status, 200) << c.address << " " << reply.body;
        EXPECT_EQ(Json::parse(reply.body), c.answer) << c.address;
    }
}

TEST(ChannelGate, HeadersLetOnlyTheCallerReadTheAnswer) {
    testing::FakeDesktop desktop;
    Durum durum;
    const HttpReply admitted = answer_channel_request(good_request(), desktop, durum);
    // Vector equality makes an extra, missing or reordered header fail, so an admitted reply
    // carries exactly these four.
    EXPECT_EQ(admitted.headers, (std::vector<Header>{
                                    {"Content-Type", "application/json"},
                                    {"Access-Control-Allow-Origin", std::string(company)},
                                    {"Vary", "Origin"},
                                    {"Cache-Control", "no-store"},
                                }));
    // An opaque caller gets no Access-Control-Allow-Origin, so it cannot read the refusal.
    for (const std::optional<std::string_view> origin :
         {std::optional<std::string_view>(), std::optional<std::string_view>("null"),
          std::optional<std::string_view>("")}) {
        // A missing, "null" or empty origin is refused without Access-Control-Allow-Origin, but
        // the reply still keeps Vary and Cache-Control.
        ChannelRequest request = good_request();
        request.origin = origin;
        const HttpReply refused = answer_channel_request(request, desktop, durum);
        // header() returns a pointer to the value, or nullptr when the reply has no such header.
        EXPECT_EQ(refused.header("Access-Control-Allow-Origin"), nullptr);
        ASSERT_NE(refused.header("Vary"), nullptr);
        // ASSERT rather than EXPECT, so a missing header ends the case before the next line
        // dereferences a null pointer.
        ASSERT_NE(refused.header("Cache-Control"), nullptr);
        EXPECT_EQ(*refused.header("Cache-Control"), "no-store");
    }
    // The command addresses' scheme and host, with no trailing slash.
    EXPECT_EQ(channel_origin(), "ipc://localhost");
}

} // namespace
} // namespace lv

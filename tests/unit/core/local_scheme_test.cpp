/*
 * Checks that answer_local_request serves each embedded start page file on the lvapp scheme with
 * its content type, the local content policy and nosniff. Every other address gets 404 with no
 * policy header. Bodies are compared with find_start_page_file, so the test follows whatever bytes
 * are embedded.
 */
#include "core/local_scheme.hpp"

#include "core/content_policy.hpp"
#include "core/embedded.hpp"

#include <gtest/gtest.h>

namespace lv {
namespace {

TEST(LocalScheme, ServesEachFileWithItsTypeAndThePolicy) {
    struct Case {
        std::string_view address;
        std::string_view path;
        std::string_view type;
    };
    // The query and fragment play no part in the lookup: the ?degistir=1 and #x addresses both
    // serve /index.html.
    const Case cases[] = {
        {"lvapp://localhost/index.html", "/index.html", "text/html; charset=utf-8"},
        {"lvapp://localhost/index.html?degistir=1", "/index.html", "text/html; charset=utf-8"},
        {"lvapp://localhost/index.html#x", "/index.html", "text/html; charset=utf-8"},
        {"lvapp://localhost/kurallar.js", "/kurallar.js", "text/javascript; charset=utf-8"},
        {"lvapp://localhost/metinler.js", "/metinler.js", "text/javascript; charset=utf-8"},
        {"lvapp://localhost/baslat.js", "/baslat.js", "text/javascript; charset=utf-8"},
        {"lvapp://localhost/baslat.css", "/baslat.css", "text/css; charset=utf-8"},
    };
    for (const auto& c : cases) {
        const HttpReply reply = answer_local_request(c.address);
        ASSERT_EQ(reply.status, 200) << c.address;
        EXPECT_EQ(reply.body, find_start_page_file(c.path)->bytes) << c.address;
        ASSERT_NE(reply.header("Content-Type"), nullptr) << c.address;
        EXPECT_EQ(*reply.header("Content-Type"), c.type) << c.address;
        ASSERT_NE(reply.header("Content-Security-Policy"), nullptr) << c.address;
        EXPECT_EQ(*reply.header("Content-Security-Policy"), local_content_policy());
        ASSERT_NE(reply.header("X-Content-Type-Options"), nullptr) << c.address;
        EXPECT_EQ(*reply.header("X-Content-Type-Options"), "nosniff");
    }
}

TEST(LocalScheme, AnythingElseIsNotFound) {
    // Scheme, host and path must match exactly. A different case, a trailing or doubled slash, dot
    // segments, a file that isn't embedded, another host, a port, user info, no authority, https
    // or an empty address each get 404.
    for (const std::string_view address : {
             "lvapp://localhost/",
             "lvapp://localhost/INDEX.html",
             "lvapp://localhost/index.html/",
             "lvapp://localhost//index.html",
             "lvapp://localhost/mobil/www/index.html",
             "lvapp://localhost/../index.html/x",
             "lvapp://localhost/kopru.js",
             "lvapp://example/index.html",
             "lvapp://localhost:8080/index.html",
             "lvapp://u@localhost/index.html",
             "lvapp:index.html",
             "https://localhost/index.html",
             "",
         }) {
        const HttpReply reply = answer_local_request(address);
        EXPECT_EQ(reply.status, 404) << address;
        EXPECT_EQ(reply.header("Content-Security-Policy"), nullptr) << address;
    }
}

} // namespace
} // namespace lv

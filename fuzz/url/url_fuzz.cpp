// libFuzzer target: parses arbitrary bytes with and without a base and
// checks what must hold for every URL the parser returns:
//  - its href is ASCII (every other code point is percent-encoded or,
//    in a domain, Punycode);
//  - parsing the href again gives the same href (idempotence);
//  - it works as a base for relative references, which are idempotent too.
#include "url/url.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view input, const std::string& detail) {
    std::fprintf(stderr, "%s\n  input:  %.*s\n  detail: %s\n", what, static_cast<int>(input.size()),
                 input.data(), detail.c_str());
    std::abort();
}

void check(std::string_view input, const std::optional<lv::url::Url>& url) {
    if (!url) {
        return;
    }
    const std::string href = url->href();
    for (const char c : href) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            fail("href is not ASCII", input, href);
        }
    }
    const auto again = lv::url::parse(href);
    if (!again) {
        fail("href does not parse", input, href);
    }
    if (again->href() != href) {
        fail("href is not stable", input, href + "  then  " + again->href());
    }
    // The accessors and the origin must not trip the sanitizers either.
    const std::string parts = url->origin() + url->protocol() + url->host_text() + url->hostname() +
                              url->port_text() + url->pathname() + url->search() + url->hash();
    if (parts.empty()) {
        fail("every component is empty", input, href);
    }
}

const std::array<std::optional<lv::url::Url>, 6>& bases() {
    static const std::array<std::optional<lv::url::Url>, 6> list = {
        lv::url::parse("https://user:pw@example.com:8080/a/b/c?q#f"),
        lv::url::parse("file:///C:/dir/file"),
        lv::url::parse("file://host/share/x"),
        lv::url::parse("sc://h/p/q"),
        lv::url::parse("sc:opaque?x"),
        lv::url::parse("web+demo:/p/q"),
    };
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const auto alone = lv::url::parse(input);
    check(input, alone);

    const auto& base = bases()[size % bases().size()];
    check(input, lv::url::parse(input, &*base));

    // The input as a base for a few relative references.
    if (alone) {
        for (const char* relative : {"../x/./y?z#w", "//h2/p", "#frag", "?q", "C|/d"}) {
            check(relative, lv::url::parse(relative, &*alone));
        }
    }
    return 0;
}

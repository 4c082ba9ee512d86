// WHATWG URL Standard (https://url.spec.whatwg.org/): the basic URL parser,
// the URL serializer and the URL components of the API. Failures are values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::url {

// A URL record (https://url.spec.whatwg.org/#concept-url).
struct Url {
    std::string scheme; // ASCII lower case, without ':'
    std::string username;
    std::string password;
    std::optional<std::string> host; // serialised host; IPv6 in brackets
    std::optional<std::uint16_t> port;
    // A URL has either an opaque path or a list of path segments.
    bool has_opaque_path = false;
    std::string opaque_path;
    std::vector<std::string> path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool is_special() const;
    bool includes_credentials() const { return !username.empty() || !password.empty(); }

    // https://url.spec.whatwg.org/#concept-url-serializer
    std::string href(bool exclude_fragment = false) const;
    // https://url.spec.whatwg.org/#urlutils-members
    std::string protocol() const;  // scheme + ":"
    std::string hostname() const;  // host or ""
    std::string host_text() const; // host, ":" and port when there is one
    std::string port_text() const; // port or ""
    std::string pathname() const;
    std::string search() const; // "" or "?" + query (empty query gives "")
    std::string hash() const;   // "" or "#" + fragment
    // https://url.spec.whatwg.org/#concept-url-origin, serialised ("null" when opaque)
    std::string origin() const;
};

// https://url.spec.whatwg.org/#concept-basic-url-parser
// Any byte sequence is accepted as input; invalid UTF-8 is treated as U+FFFD.
std::optional<Url> parse(std::string_view input, const Url* base = nullptr);

// https://url.spec.whatwg.org/#concept-domain-to-ascii with beStrict false.
std::optional<std::string> domain_to_ascii(std::string_view domain);

} // namespace lv::url

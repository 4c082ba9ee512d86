// Hosts (https://url.spec.whatwg.org/#hosts-(domains-and-ip-addresses)).
// Parsers return the serialised host, which is what a URL record keeps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lv::url::detail {

// https://url.spec.whatwg.org/#concept-host-parser; `input` is valid UTF-8.
std::optional<std::string> parse_host(std::string_view input, bool is_opaque);

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::optional<std::uint32_t> parse_ipv4(std::string_view input);
std::string serialize_ipv4(std::uint32_t address);

using Ipv6Address = std::array<std::uint16_t, 8>;
// https://url.spec.whatwg.org/#concept-ipv6-parser (the text between brackets)
std::optional<Ipv6Address> parse_ipv6(std::string_view input);
// https://url.spec.whatwg.org/#concept-ipv6-serializer (without brackets)
std::string serialize_ipv6(const Ipv6Address& address);

} // namespace lv::url::detail

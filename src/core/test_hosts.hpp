// The test-host list of a development build: plain-http hosts admitted into the window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lv {

// "host" or "host:port" entries separated by commas; ASCII white space around entries is dropped,
// and an entry that is not a plain host name (letters, digits, '-', '.') with an optional
// decimal port is left out.
std::vector<std::string> parse_test_hosts(std::string_view text);

} // namespace lv

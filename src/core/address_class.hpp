// Which addresses may load in the main window, which belong to the system's default
// application, and which are refused.
#pragma once

#include "url/url.hpp"

#include <span>
#include <string>
#include <string_view>

namespace lv {

enum class AddressClass { admitted, outside, refused };

AddressClass classify_address(const url::Url& address, std::span<const std::string> test_hosts);

// A company page: an admitted web page (https on the allowed domains, or plain http on a
// development build's test host). The start page and about:, blob: and data: addresses are
// admitted but are no company page.
bool is_company_page(const url::Url& address, std::span<const std::string> test_hosts);
// The same for an address as text; one that does not parse is no company page.
bool is_company_page(std::string_view address, std::span<const std::string> test_hosts);

} // namespace lv

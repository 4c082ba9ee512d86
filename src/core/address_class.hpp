// Which addresses may load in the main window, which belong to the system's default
// application, and which are refused.
#pragma once

#include "url/url.hpp"

#include <span>
#include <string>

namespace lv {

enum class AddressClass { admitted, outside, refused };

AddressClass classify_address(const url::Url& address, std::span<const std::string> test_hosts);

} // namespace lv

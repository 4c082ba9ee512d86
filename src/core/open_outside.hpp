// Handing an address to the system's default application.
#pragma once

#include "core/desktop.hpp"
#include "core/result.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::string_view cannot_open_text = "Bu adres açılamaz.";
inline constexpr std::size_t max_outside_address_bytes = 4000;

// The serialised form to hand to the opener, or nothing when the address is refused:
// over 4000 bytes, not an absolute URL, or a scheme other than http, https, mailto, tel.
std::optional<std::string> outside_address(std::string_view text);

// Runs the check and the opener. The error text is cannot_open_text for a refusal and
// the opener's own message when it fails.
Result<void> open_outside(Desktop& desktop, std::string_view text);

} // namespace lv

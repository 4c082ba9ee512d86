// Unicode ToASCII (UTS #46, https://www.unicode.org/reports/tr46/#ToASCII)
// with the options the URL Standard's domain to ASCII uses
// (https://url.spec.whatwg.org/#concept-domain-to-ascii): nontransitional,
// CheckHyphens false, CheckBidi and CheckJoiners true, UseSTD3ASCIIRules
// false, VerifyDnsLength false.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lv::url::detail {

// `domain` is UTF-8; invalid sequences count as U+FFFD (which is disallowed).
std::optional<std::string> uts46_to_ascii(std::string_view domain);

} // namespace lv::url::detail

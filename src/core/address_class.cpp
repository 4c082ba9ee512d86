#include "core/address_class.hpp"

#include "core/allow_list.hpp"
#include "core/local_origin.hpp"
#include "text/ascii.hpp"

namespace lv {
namespace {

bool is_local_origin(const url::Url& address) {
    return address.scheme == settings::local_scheme && address.host == local_host;
}

AddressClass classify_http(const url::Url& address, std::span<const std::string> test_hosts) {
    if (!address.host) {
        return AddressClass::outside;
    }
    // Only a development build has test hosts; they are compared with their port, and as the
    // bridge compares them, so that no page loads here without the bridge it was admitted for.
    return is_test_host(address.host_text(), test_hosts) ? AddressClass::admitted
                                                         : AddressClass::outside;
}

AddressClass classify_https(const url::Url& address) {
    // The parser drops the default port, so any port left is a non-default one.
    if (address.includes_credentials() || address.port || !address.host) {
        return AddressClass::outside;
    }
    const std::string host = text::ascii_lower(text::trim_ascii_space(*address.host));
    // Warning: a trailing dot or an IPv6 literal must never reach the suffix match.
    if (host.empty() || host.find(':') != std::string::npos || host.front() == '.' ||
        host.back() == '.') {
        return AddressClass::outside;
    }
    // The test-host list plays no part for https.
    return host_allowed(host, {}) ? AddressClass::admitted : AddressClass::outside;
}

} // namespace

AddressClass classify_address(const url::Url& address, std::span<const std::string> test_hosts) {
    const std::string& scheme = address.scheme;
    if (scheme.empty()) {
        return AddressClass::refused;
    }
    if (is_local_origin(address)) {
        return AddressClass::admitted;
    }
    if (scheme == "tel" || scheme == "mailto") {
        return AddressClass::outside;
    }
    // Documents a page makes for itself (about:blank, a blob: download, a data: image) have
    // no host to check, and admitting them gives them nothing: they never get the bridge,
    // and the channel judges their requests by the origin they carry.
    if (scheme == "about" || scheme == "blob" || scheme == "data") {
        return AddressClass::admitted;
    }
    if (scheme == "http") {
        return classify_http(address, test_hosts);
    }
    if (scheme == "https") {
        return classify_https(address);
    }
    return AddressClass::refused;
}

bool is_company_page(const url::Url& address, std::span<const std::string> test_hosts) {
    return (address.scheme == "https" || address.scheme == "http") &&
           classify_address(address, test_hosts) == AddressClass::admitted;
}

bool is_company_page(std::string_view address, std::span<const std::string> test_hosts) {
    const auto parsed = url::parse(address);
    return parsed && is_company_page(*parsed, test_hosts);
}

} // namespace lv

/*
 * Splits a comma-separated list into host entries, trims each one, and keeps only those that pass
 * is_valid_entry, in their original order. Empty pieces, such as the middle one in "a,,b", fail
 * the empty-host check and are dropped.
 */
#include "core/test_hosts.hpp"

#include "text/ascii.hpp"

namespace lv {
namespace {

bool is_host_char(int c) {
    return text::is_ascii_alphanumeric(c) || c == '-' || c == '.';
}

bool is_valid_entry(std::string_view entry) {
    const auto colon = entry.find(':');
    const std::string_view host = entry.substr(0, colon);
    if (host.empty() || !text::all_of(host, is_host_char)) {
        return false;
    }
    if (colon == std::string_view::npos) {
        return true;
    }
    const std::string_view port = entry.substr(colon + 1);
    // The port must be one to five digits, so "host:" is rejected, and so is a second colon, since
    // ':' is not a digit.
    return !port.empty() && port.size() <= 5 && text::all_of(port, text::is_ascii_digit);
}

} // namespace

std::vector<std::string> parse_test_hosts(std::string_view list) {
    std::vector<std::string> hosts;
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view entry = text::trim_ascii_space(list.substr(0, comma));
        if (is_valid_entry(entry)) {
            hosts.emplace_back(entry);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        // A trailing comma leaves an empty list, which ends the loop without adding an entry.
        list.remove_prefix(comma + 1);
    }
    return hosts;
}

} // namespace lv

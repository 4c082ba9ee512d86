// Reads one JSON value per line from stdin: an input string, or an array
// [input, base] where base is a string or null. Writes one JSON object per
// line: the URL's components, or {"failure":true}. The differential test
// (tests/js/url_differential.mjs) runs it beside Node's URL.
#include "url/url.hpp"

#include <nlohmann/json.hpp>

#include <iostream>
#include <optional>
#include <string>

namespace {

using nlohmann::json;

json describe(const std::optional<lv::url::Url>& url) {
    if (!url) {
        return json{{"failure", true}};
    }
    return json{
        {"href", url->href()},         {"origin", url->origin()},   {"protocol", url->protocol()},
        {"username", url->username},   {"password", url->password}, {"host", url->host_text()},
        {"hostname", url->hostname()}, {"port", url->port_text()},  {"pathname", url->pathname()},
        {"search", url->search()},     {"hash", url->hash()}};
}

json probe(const json& request) {
    if (request.is_string()) {
        return describe(lv::url::parse(request.get<std::string>()));
    }
    const std::string input = request.at(0).get<std::string>();
    if (request.size() < 2 || request.at(1).is_null()) {
        return describe(lv::url::parse(input));
    }
    const auto base = lv::url::parse(request.at(1).get<std::string>());
    if (!base) {
        return describe(std::nullopt);
    }
    return describe(lv::url::parse(input, &*base));
}

} // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        json result;
        try {
            result = probe(json::parse(line));
        } catch (const json::exception& e) {
            result = json{{"error", e.what()}};
        }
        std::cout << result.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    }
    return 0;
}

// The URL record's serialiser and the components the URL API exposes.
#include "url/url.hpp"

#include "url/scheme.hpp"

namespace lv::url {

bool Url::is_special() const {
    return detail::is_special_scheme(scheme);
}

// https://url.spec.whatwg.org/#concept-url-serializer
std::string Url::href(bool exclude_fragment) const {
    std::string out = scheme;
    out.push_back(':');
    if (host) {
        out += "//";
        if (includes_credentials()) {
            out += username;
            if (!password.empty()) {
                out.push_back(':');
                out += password;
            }
            out.push_back('@');
        }
        out += *host;
        if (port) {
            out.push_back(':');
            out += std::to_string(*port);
        }
    }
    // Without the "/." a path starting with an empty segment would read back
    // as a host ("web+demo:/.//not-a-host/").
    if (!host && !has_opaque_path && path.size() > 1 && path[0].empty()) {
        out += "/.";
    }
    out += pathname();
    if (query) {
        out.push_back('?');
        out += *query;
    }
    if (!exclude_fragment && fragment) {
        out.push_back('#');
        out += *fragment;
    }
    return out;
}

std::string Url::protocol() const {
    return scheme + ":";
}

std::string Url::hostname() const {
    return host.value_or(std::string());
}

std::string Url::host_text() const {
    if (!host) {
        return {};
    }
    if (!port) {
        return *host;
    }
    return *host + ":" + std::to_string(*port);
}

std::string Url::port_text() const {
    return port ? std::to_string(*port) : std::string();
}

// https://url.spec.whatwg.org/#url-path-serializer
std::string Url::pathname() const {
    if (has_opaque_path) {
        return opaque_path;
    }
    std::string out;
    for (const std::string& segment : path) {
        out.push_back('/');
        out += segment;
    }
    return out;
}

std::string Url::search() const {
    if (!query || query->empty()) {
        return {};
    }
    return "?" + *query;
}

std::string Url::hash() const {
    if (!fragment || fragment->empty()) {
        return {};
    }
    return "#" + *fragment;
}

// https://url.spec.whatwg.org/#concept-url-origin and
// https://html.spec.whatwg.org/multipage/browsers.html#ascii-serialisation-of-an-origin
std::string Url::origin() const {
    if (scheme == "blob") {
        // The origin of the URL the blob path names, when that is an HTTP(S)
        // URL; anything else gives an opaque origin.
        const auto inner = parse(pathname());
        if (inner && (inner->scheme == "http" || inner->scheme == "https")) {
            return inner->origin();
        }
        return "null";
    }
    if (scheme == "ftp" || scheme == "http" || scheme == "https" || scheme == "ws" ||
        scheme == "wss") {
        std::string out = scheme + "://" + host.value_or(std::string());
        if (port) {
            out.push_back(':');
            out += std::to_string(*port);
        }
        return out;
    }
    // "file" is left to the implementation and is opaque here, as in browsers.
    return "null";
}

} // namespace lv::url

// What the shell's own schemes answer: a status, a body and the headers that go with it.
// The platform layer copies it into the engine's response as it stands.
#pragma once

#include <string>
#include <vector>

namespace lv {

struct Header {
    std::string name;
    std::string value;
    bool operator==(const Header&) const = default;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::vector<Header> headers; // Content-Type among them

    // The value of the header with this exact name, or nullptr.
    const std::string* header(std::string_view name) const {
        for (const Header& h : headers) {
            if (h.name == name) {
                return &h.value;
            }
        }
        return nullptr;
    }
};

} // namespace lv

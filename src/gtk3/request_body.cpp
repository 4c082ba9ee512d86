#include "gtk3/request_body.hpp"

#include <algorithm>
#include <array>

namespace lv::gtk3 {

// Read in small pieces: a command's body is a few bytes, and clearing a buffer of the
// largest size for every request cost more than all of the channel's checks.
std::optional<std::string> read_bounded(GInputStream* stream, std::size_t limit) {
    std::string body;
    std::array<char, 4096> piece{};
    while (true) {
        const std::size_t wanted = std::min(piece.size(), limit + 1 - body.size());
        gsize read = 0;
        if (!g_input_stream_read_all(stream, piece.data(), wanted, &read, nullptr, nullptr)) {
            return std::nullopt;
        }
        body.append(piece.data(), read);
        if (body.size() > limit) {
            return std::nullopt;
        }
        if (read < wanted) {
            return body; // the end of the stream
        }
    }
}

} // namespace lv::gtk3

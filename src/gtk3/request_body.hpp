// Reading a request body that a page sent, up to a bound.
#pragma once

#include <cstddef>
#include <gio/gio.h>
#include <optional>
#include <string>

namespace lv::gtk3 {

// The whole stream when it holds at most `limit` bytes; nothing when it holds more (it is
// never read past limit + 1) or a read failed.
std::optional<std::string> read_bounded(GInputStream* stream, std::size_t limit);

} // namespace lv::gtk3

// Decoding of the PNG image built into the program: the window icon.
#pragma once

#include "core/result.hpp"
#include "freedesktop/glib_ptr.hpp"

#include <cstddef>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace lv::gtk3 {

Result<Owned<GdkPixbuf>> decode_png(const unsigned char* bytes, std::size_t size);

} // namespace lv::gtk3

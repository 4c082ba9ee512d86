#include "gtk3/png.hpp"

namespace lv::gtk3 {

Result<Owned<GdkPixbuf>> decode_png(const unsigned char* bytes, std::size_t size) {
    auto loader = own(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) {
        return fail("no PNG decoder");
    }
    ErrorSlot error;
    const bool written = gdk_pixbuf_loader_write(loader.get(), bytes, size, error.out());
    // A loader is closed even when writing failed; only the first error is kept.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? error.out() : nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!written || !closed || pixbuf == nullptr) {
        return fail(error.message());
    }
    return Owned<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf)));
}

} // namespace lv::gtk3

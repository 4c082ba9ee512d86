// Ownership of GLib-allocated things through unique_ptr, so that every early return
// frees what it took. Owned<T> picks the right free function for T.
#pragma once

#include <glib-object.h>
#include <memory>
#include <string>

namespace lv {

template <class T> struct GlibDeleter {
    // Every GObject type; the specialisations below cover the rest.
    void operator()(T* object) const { g_object_unref(object); }
};
template <> struct GlibDeleter<gchar> {
    void operator()(gchar* text) const { g_free(text); }
};
template <> struct GlibDeleter<gchar*> {
    void operator()(gchar** texts) const { g_strfreev(texts); }
};
template <> struct GlibDeleter<GError> {
    void operator()(GError* error) const { g_error_free(error); }
};
template <> struct GlibDeleter<GBytes> {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
template <> struct GlibDeleter<GKeyFile> {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
template <> struct GlibDeleter<GVariant> {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};

template <class T> using Owned = std::unique_ptr<T, GlibDeleter<T>>;

// Takes what a GLib call returned as owned, e.g. own(g_strdup(...)).
template <class T> Owned<T> own(T* pointer) {
    return Owned<T>(pointer);
}

// Receives a GError from a call (`error.out()`) and frees it afterwards.
class ErrorSlot {
  public:
    GError** out() { return &error_; }
    explicit operator bool() const { return error_ != nullptr; }
    std::string message() const { return error_ ? error_->message : "unknown error"; }
    ~ErrorSlot() { g_clear_error(&error_); }
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;

  private:
    GError* error_ = nullptr;
};

} // namespace lv

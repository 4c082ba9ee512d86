/*
 * Reads the wait factor and arms GLib timers whose delays are scaled by it, clamping each delay to
 * what a guint interval holds.
 */
#include "freedesktop/time_scale.hpp"

#include "core/time_scale.hpp"

#include <algorithm>

namespace lv::freedesktop {

double read_time_scale() {
#ifdef LUMIVETA_DEV
    const char* text = g_getenv("LUMIVETA_ZAMAN");
    return text ? parse_time_scale(text) : 1.0;
#else
    return 1.0;
#endif
}

guint add_scaled_timeout(const Durum& durum, std::chrono::milliseconds real, GSourceFunc function,
                         gpointer data) {
    const auto ms = scaled(real, durum.time_scale).count();
    // A scaled wait beyond G_MAXUINT milliseconds is cut to G_MAXUINT rather than wrapping in the
    // guint cast.
    return g_timeout_add(guint(std::min<long long>(ms, G_MAXUINT)), function, data);
}

guint add_scaled_timeout_seconds(const Durum& durum, std::chrono::seconds real,
                                 GSourceFunc function, gpointer data) {
    // Only at the real scale does the wait use the seconds clock; any other scale goes through
    // add_scaled_timeout, where the seconds convert to milliseconds.
    if (durum.time_scale == 1.0) {
        return g_timeout_add_seconds(guint(std::min<long long>(real.count(), G_MAXUINT)), function,
                                     data);
    }
    return add_scaled_timeout(durum, real, function, data);
}

} // namespace lv::freedesktop

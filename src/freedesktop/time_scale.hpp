// The factor a test build runs the program's own waits at (core/time_scale.hpp), and the
// timers armed with it.
#pragma once

#include "core/durum.hpp"

#include <glib.h>

#include <chrono>

namespace lv::freedesktop {

// LUMIVETA_ZAMAN in a development build; a release build has the real times, whatever the
// environment says.
double read_time_scale();

// A timer of GLib's for the wait `real`, at the scale of `durum`.
guint add_scaled_timeout(const Durum& durum, std::chrono::milliseconds real, GSourceFunc function,
                         gpointer data);

// The same for a wait of whole seconds, on GLib's second clock at the real times, where the
// system may group it with other wake-ups.
guint add_scaled_timeout_seconds(const Durum& durum, std::chrono::seconds real,
                                 GSourceFunc function, gpointer data);

} // namespace lv::freedesktop

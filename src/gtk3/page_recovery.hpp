// The engine's reports about the page's web process and its loads, and the system's about
// the network, handed to the core's recovery decisions.
#pragma once

#include "gtk3/shell.hpp"

namespace lv::gtk3 {

void connect_page_recovery_signals(Shell& shell);

// Handed on by view_events: the page's web process ended; a load failed (true when the
// failure is the shell's to handle, and the engine shows no error page).
void recovery_see_process_end(Shell& shell, WebKitWebProcessTerminationReason reason);
bool recovery_see_load_failure(Shell& shell, const gchar* uri, GError* error);

} // namespace lv::gtk3

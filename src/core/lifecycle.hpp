// The program's life after start: close hides, exits wait for the quit operation.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"

#include <optional>
#include <string_view>

namespace lv {

inline constexpr std::string_view background_marker_name = "arkaplan-ipucu";

enum class CloseOutcome { close, keep_open };

// A close request of the main window. Unless quitting, the window is hidden instead and
// the background notice is shown the first time ever (the marker file remembers it).
CloseOutcome handle_close_request(Desktop& desktop, Durum& durum);

// An exit request; exit_code is set when the program itself asked to end.
// Returns whether the exit may go ahead.
bool handle_exit_request(Durum& durum, std::optional<int> exit_code);

// Sets the quitting flag; the caller then asks the event loop to end with code 0.
void begin_quit(Durum& durum);

} // namespace lv

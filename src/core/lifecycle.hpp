// The program's life: launches, reopen, close, exit and quit. The platform reports each
// event once; the decision and its actions run here, through the Desktop seam.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"
#include "core/result.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

inline constexpr std::string_view background_marker_name = "arkaplan-ipucu";
// The launcher's quit action starts the program with this argument.
inline constexpr std::string_view quit_argument = "--cikis";

// What the start arguments (without the program's name) ask for. An argument that begins
// with '-' is an option (only --gizli, --cikis and --izinleri-unut mean anything); one that parses
// as an absolute URL is a link, to be checked later; anything else is a stray word and ignored.
struct LaunchArguments {
    bool hidden = false; // --gizli anywhere among them
    std::vector<std::string> links;
    bool quit = false; // --cikis: the launcher's quit action, the way out without a tray
    bool forget_permissions = false; // --izinleri-unut: every page is asked again
};
LaunchArguments read_launch_arguments(std::span<const std::string> arguments);

// The start-up hook, at the primary instance's first launch: the links present at start
// (an accepted sign-in return link becomes the pending launch address), the main window
// (shown unless hidden), then the tray. An error makes the start fail. Asked to quit, with
// no instance running, it ends at once. Asked to forget the permission answers, it does so
// before the window is made.
Result<void> first_launch(Desktop& desktop, Durum& durum, const LaunchArguments& arguments);

// A later launch handed over by a second process, which ends with 0 on its own. Asked to
// quit, it quits; asked to forget the permission answers, it does; its links arrive as one new-link
// event, and then the window comes forward, also when every link was refused.
void later_launch(Desktop& desktop, Durum& durum, const LaunchArguments& arguments);

// The desktop activating the running program.
void reopen(Desktop& desktop);

enum class CloseOutcome { close, keep_open };

// A close request of the main window. Unless quitting, the window is hidden instead and
// the background notice is shown the first time ever (the marker file remembers it).
CloseOutcome handle_close_request(Desktop& desktop, Durum& durum);

// An exit request; exit_code is set when the program itself asked to end.
// Returns whether the exit may go ahead; a granted exit sets the quitting flag.
bool handle_exit_request(Durum& durum, std::optional<int> exit_code);

// The quit operation: an exit with code 0, which sets the quitting flag, then the end of
// the event loop.
void quit(Desktop& desktop, Durum& durum);

} // namespace lv

// The program's life: launches, reopen, close, exit and quit. The platform reports each
// event once; the decision and its actions run here, through the Desktop seam.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"
#include "core/result.hpp"
#include "core/texts.hpp"
#include "core/window_state.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

inline constexpr std::string_view background_marker_name = "arkaplan-ipucu";
// The launcher's quit action starts the program with this argument.
inline constexpr std::string_view quit_argument = "--cikis";

// The launcher's change-company action starts the program with this argument.
inline constexpr std::string_view change_company_argument = "--sirket-degistir";

// Each option of a start by its own name and its English one; either anywhere among the
// start arguments, whole, asks for it.
struct LaunchOption {
    std::string_view name;
    std::string_view english;
};
inline constexpr LaunchOption hidden_option{"--gizli", "--hidden"};
inline constexpr LaunchOption quit_option{"--cikis", "--quit"};
inline constexpr LaunchOption forget_permissions_option{"--izinleri-unut", "--forget-permissions"};
inline constexpr LaunchOption change_company_option{"--sirket-degistir", "--change-company"};

// What the start arguments (without the program's name) ask for. An argument that begins
// with '-' is an option (only those above and --help, -h, --version mean anything; the rest
// are named back to the user and ignored); one that parses as an absolute URL is a link, to
// be checked later; anything else is a stray word and ignored.
struct LaunchArguments {
    bool hidden = false; // --gizli anywhere among them
    std::vector<std::string> links;
    bool quit = false; // --cikis: the launcher's quit action, the way out without a tray
    bool forget_permissions = false; // --izinleri-unut: every page is asked again
    bool change_company = false;     // --sirket-degistir: the tray's Change company, without one
    std::vector<std::string> unknown_options{};
};
LaunchArguments read_launch_arguments(std::span<const std::string> arguments);

// The line that names an option nobody knows, for the standard error stream.
std::string unknown_option_message(std::string_view option, Language language);

// The start-up hook, at the primary instance's first launch: the links present at start
// (an accepted sign-in return link becomes the pending launch address), then the main
// window (shown unless hidden); the tray waits for first_load_over. Asked to quit, with no
// instance running, it ends at once. Asked to forget the permission answers, it does so
// before the window is made. Asked to change the company, the window shows the start page's
// change mode.
void first_launch(Desktop& desktop, Durum& durum, const LaunchArguments& arguments);

// The platform's word, once, that the main window's first load has ended (or its bound
// passed): only now is the tray made, so that it does not take the UI thread the start
// page's load needs. A tray that cannot be made fails the start: the error is the reason,
// for the start-failure message and its status 1, since a hidden window would leave no way
// back. Nothing is made on the way out.
Result<void> first_load_over(Desktop& desktop, Durum& durum);

// A later launch handed over by a second process, which ends with 0 on its own. Asked to
// quit, it quits; asked to forget the permission answers, it does; its links arrive as one new-link
// event, and then the window comes forward, also when every link was refused. Asked to
// change the company, it does what the tray's entry does.
void later_launch(Desktop& desktop, Durum& durum, const LaunchArguments& arguments);

// The desktop activating the running program.
void reopen(Desktop& desktop);

enum class CloseOutcome { close, keep_open };

// A close request of the main window. Unless quitting, the window is hidden instead and
// the background notice is shown the first time ever (the marker file remembers it).
CloseOutcome handle_close_request(Desktop& desktop, Durum& durum);

// The window's close button: what the user arranged of the window is kept (hiding must lose
// nothing), then handle_close_request.
CloseOutcome window_close_requested(Desktop& desktop, Durum& durum, const WindowGeometry& now,
                                    bool position_known);

// What the view's own close signal does: end the program (quit) or nothing.
enum class ViewCloseStep { ignore, quit };

// Warning: a page's own window.close() asks the view to close too (when the window's
// history holds that page alone), so only a view that WebDriver drives ends the program
// this way: its session ending closes the view. Otherwise a page could end the program
// and with it every notification.
ViewCloseStep view_close_step(bool driven_by_automation);

// An exit request; exit_code is set when the program itself asked to end.
// Returns whether the exit may go ahead; a granted exit sets the quitting flag.
bool handle_exit_request(Durum& durum, std::optional<int> exit_code);

// The quit operation: an exit with code 0, which sets the quitting flag, then the end of
// the event loop.
void quit(Desktop& desktop, Durum& durum);

} // namespace lv

// What the shell does when the page in the main window is lost: its web process ended or
// hangs, or a company page could not load. The window never stays dead: the page comes
// back at once, and a page that keeps failing gives way to the start page, retried later
// while nobody looks and whenever the network returns.
#pragma once

#include "core/address_class.hpp"
#include "core/desktop.hpp"
#include "core/durum.hpp"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lv {

enum class PageTrouble {
    process_ended, // crashed, killed, out of memory
    process_hung,  // unresponsive for longer than hang_bound
    load_failed,   // a company page could not be reached (name, connection, time-out, TLS)
};

// This many troubles of one page within trouble_window make a loop: no more reloading.
inline constexpr int trouble_limit = 3;
inline constexpr std::chrono::minutes trouble_window{2};

// The pause before the n-th retry (from 0) while the window is hidden: 1, 2, 4 … 30 minutes.
std::chrono::minutes retry_pause(int retry);

// How long an unresponsive web process is given before it is ended: longer while the
// window is hidden, where the engine slows the page's timers (engine_facts.hpp).
std::chrono::seconds hang_bound(bool window_shown);

// A process stopped outright (a deadlock, a frozen control group) is never reported by the
// engine while the window is shown. So the user's input asks the page's process for a sign
// of life, at most once in `life_check_spell` and only while the window is shown: nothing is
// asked while nobody uses the window. Without an answer within hang_bound(true) the process
// counts as hung, unless something the user has to answer holds it (a clipboard question, a
// dialog of the page's script, the print dialog).
inline constexpr std::chrono::seconds life_check_spell{10};
bool should_check_life(bool window_shown, bool asking,
                       std::optional<std::chrono::steady_clock::time_point> last_answer,
                       std::chrono::steady_clock::time_point now);

// The events of the page's process and load, each one call of the platform's handler. The
// platform keeps the timers and carries out the step; the core decides.

// The page's web process ended; `by_shell`: the shell ended it on its way to a new page,
// which it loads itself.
void page_process_ended(Desktop& desktop, Durum& durum, bool by_shell,
                        std::chrono::steady_clock::time_point now);

// The engine reports the page's process unresponsive: how long it is given from now.
std::chrono::seconds page_unresponsive(Desktop& desktop);

// What the platform does when a bound given to the page's process ends.
enum class HangStep {
    over,       // nothing more to wait for: the process answered, or it was ended
    wait_again, // something the user has to answer holds the process: the same bound again
};
// The bound given to an unresponsive process ended; `responsive`: it answers again. A hung
// process is ended through the seam, then handled as trouble.
HangStep hang_bound_ended(Desktop& desktop, Durum& durum, bool responsive,
                          std::chrono::steady_clock::time_point now);

// The user's click or key in the window: the sign of life to ask for, if one is due, with
// the bound for its answer.
struct LifeQuestion {
    unsigned number;
    std::chrono::seconds bound;
};
std::optional<LifeQuestion> user_input(Desktop& desktop, Durum& durum,
                                       std::chrono::steady_clock::time_point now);
// The page's process answered question `number`; true when it is the open one (its bound is
// then given up), false for one given up on.
bool life_answered(Durum& durum, unsigned number, std::chrono::steady_clock::time_point now);
// A dialog of the page's script or the page's print dialog opened: it holds the process until
// the user answers it. The engine says when one opens but not when it closes, so the input
// that answers it asks for a sign of life, whose answer ends the wait.
void page_dialog_opened(Durum& durum);
// The bound of the open sign-of-life question ended without an answer.
HangStep life_bound_ended(Desktop& desktop, Durum& durum,
                          std::chrono::steady_clock::time_point now);

// Why a load ended without the page, as the platform maps its engine's errors.
enum class LoadError {
    superseded, // cancelled: a new load, the user's stop
    by_policy,  // the navigation policy stopped it, or it became a download
    plugin,
    unreachable, // name, connection, time-out, TLS, an HTTP failure of the engine
};
enum class LoadFailStep {
    engine_handles, // not ours: the engine's own handling
    recover,        // a company page that could not load: no error page; page_trouble(load_failed)
                    // once the engine has finished with the failed load
};
LoadFailStep load_failed(const Durum& durum, std::string_view address, LoadError error);

// The engine reported trouble with the page; `failed_address` is the address that could
// not load (load_failed only). Only a company page (is_company_page) is brought back when
// it cannot load: other failed loads keep the engine's handling.
void page_trouble(Desktop& desktop, Durum& durum, PageTrouble trouble,
                  std::string_view failed_address, std::chrono::steady_clock::time_point now);

// The pause the shell asked for has ended.
void retry_page(Desktop& desktop, Durum& durum);

// The system reports the network available again.
void network_available(Desktop& desktop, Durum& durum);

// A company page finished loading: whatever was being recovered is back.
void page_recovered(Durum& durum);

} // namespace lv

// What a page may use beyond the page itself (camera, microphone, location, clipboard, web
// notifications, ...): who is asked, what is remembered and the file it is kept in.
#pragma once

#include "core/desktop.hpp"
#include "core/durum.hpp"
#include "core/permission_memory.hpp"
#include "core/texts.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::string_view permission_file_name = ".permissions.json";
// Far more than any user answers; a longer file is not read at all.
inline constexpr std::size_t max_permission_file_size = std::size_t{256} * 1024;
// Starting the program with this argument forgets every remembered answer; a later launch
// hands it to the running program like the others.
inline constexpr std::string_view forget_permissions_argument = "--izinleri-unut";

// The stable name of a kind in the answers file; nullopt for an unknown name.
std::string_view permission_kind_name(PermissionKind kind);
std::optional<PermissionKind> permission_kind_from_name(std::string_view name);

enum class PermissionDecision { allow, deny, ask };

// Where the request comes from, as far as the engine lets the shell tell.
struct PermissionRequester {
    std::string page_address; // the top-level page the window shows
    // False when the page holds a frame of another origin or a sandboxed one: the engine
    // does not say which frame asked, so the request cannot be tied to the page itself.
    bool only_own_frames = false;
};

// The decision for one request: only the top-level page of an admitted company origin over
// https is ever asked for; its remembered answer stands when there is one. Requests that
// are by nature a foreign frame's (website data access) and the installing of plugins are
// refused without asking.
PermissionDecision decide_permission(PermissionKind kind, const PermissionRequester& requester,
                                     std::optional<bool> remembered);

enum class PermissionState { granted, denied, prompt };

// The kind behind a name of the web's Permissions API that the engine queries ("geolocation",
// "camera", ...); nullopt for a name the shell leaves to the engine.
std::optional<PermissionKind> permission_kind_from_query_name(std::string_view name);

// What navigator.permissions.query tells a document of `querying_origin` in the page shown:
// what a request would get, "prompt" where it would be asked. Another origin learns only that
// it would be refused, and so does every document of a page that holds a frame of another
// origin or a sandboxed one: the engine names the top page's origin for each query, so the
// frame's query cannot be told from the page's.
PermissionState permission_state(PermissionKind kind, const PermissionRequester& requester,
                                 std::string_view querying_origin, std::optional<bool> remembered);

// The origin answers are remembered under: "https://host" of an admitted https page, else
// nullopt (nothing is ever asked or remembered for it).
std::optional<std::string> permission_origin(std::string_view page_address);

std::string permission_answers_to_json(const PermissionAnswers& answers);
// A damaged, foreign or oversized file counts as nothing remembered; an entry that is not an
// admitted origin, a known kind and a yes or no is left out.
PermissionAnswers permission_answers_from_json(std::string_view text);

std::optional<bool> remembered_answer(const PermissionAnswers& answers, std::string_view origin,
                                      PermissionKind kind);

// Removes the answers file: every origin is asked again. A file that cannot be removed is
// reported on the standard error stream.
void forget_permission_answers(Desktop& desktop, Durum& durum);

// The dialog's question, the host named as plain text.
std::string permission_question(const TextTable& texts, PermissionKind kind, std::string_view host);

// What the platform does with a request, or with the answer of the frame check it was told
// to run: the engine names neither the frame nor the origin of a request, so the page's
// frames are looked at before anything is granted or asked.
enum class PermissionStepKind { allow, deny, check_frames, ask };
struct PermissionDialog {
    std::string title;
    std::string question; // plain text, never markup: it holds the page's host
    std::string allow;
    std::string deny; // the default answer: Enter without a look refuses
};
struct PermissionStep {
    PermissionStepKind kind = PermissionStepKind::deny;
    PermissionDialog dialog; // for ask only
};

// The engine raised a request of `kind` (nullopt: a kind the shell does not know) for the
// page shown at `page_address`.
PermissionStep permission_requested(Desktop& desktop, Durum& durum,
                                    std::optional<PermissionKind> kind,
                                    std::string_view page_address);
// The frame check of a request ended: `only_own_frames` is false when the page holds a frame
// of another origin or a sandboxed one, or when it is no longer the page that asked.
PermissionStep permission_frames_checked(Desktop& desktop, Durum& durum, PermissionKind kind,
                                         std::string_view page_address, bool only_own_frames);

enum class DialogAnswer { allowed, refused, dismissed };
// The user answered the dialog of an asked request; yes or no is remembered for the page's
// origin, a dismissed dialog (Escape, closed) is no for now and asked again next time.
// Returns whether the request is allowed.
bool permission_answered(Desktop& desktop, Durum& durum, PermissionKind kind,
                         std::string_view page_address, DialogAnswer answer);

// A web notification of the page shown: shown as plain text through the desktop's
// notification server, like the bridge's, only while the page's origin holds a yes.
void web_notification_sent(Desktop& desktop, Durum& durum, std::string_view page_address,
                           std::string_view title, std::optional<std::string_view> body);

// navigator.permissions.query, once the page's frames were looked at.
PermissionState permission_queried(Desktop& desktop, Durum& durum, PermissionKind kind,
                                   std::string_view page_address, bool only_own_frames,
                                   std::string_view querying_origin);

// A new page was committed in the window: it has no frames yet. A frame's document of any
// origin was loaded in it.
void page_committed(Durum& durum);
void frame_loaded(Durum& durum);

// Whether a permission dialog holds the page's process (a clipboard read waits for it).
bool permission_question_holds_page(const Durum& durum);

} // namespace lv

// What a page may use beyond the page itself (camera, microphone, location, clipboard, web
// notifications, ...): who is asked, what is remembered and the file it is kept in.
#pragma once

#include "core/desktop.hpp"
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

// Every kind of request the engine raises. A user-media request asks for one or more
// devices at once; each mix is its own kind, remembered on its own.
enum class PermissionKind {
    microphone,
    camera,
    camera_and_microphone,
    screen, // display capture, with or without sound
    location,
    notifications,
    clipboard_read,
    device_info, // the names of the media devices
    media_key_system,
    pointer_lock,
    website_data_access, // a frame of another site asks for its cookies (Storage Access)
    media_plugins,       // the engine would install missing media plugins
};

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

// The answers the user gave, per origin and kind.
using PermissionAnswers = std::map<std::string, std::map<PermissionKind, bool>>;

std::string permission_answers_to_json(const PermissionAnswers& answers);
// A damaged, foreign or oversized file counts as nothing remembered; an entry that is not an
// admitted origin, a known kind and a yes or no is left out.
PermissionAnswers permission_answers_from_json(std::string_view text);

std::optional<bool> remembered_answer(const PermissionAnswers& answers, std::string_view origin,
                                      PermissionKind kind);

// Removes the answers file: every origin is asked again. A file that cannot be removed is
// reported on the standard error stream.
void forget_permission_answers(Desktop& desktop);

// The dialog's question, the host named as plain text.
std::string permission_question(const TextTable& texts, PermissionKind kind, std::string_view host);

} // namespace lv

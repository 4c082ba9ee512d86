#include "core/permissions.hpp"

#include "core/address_class.hpp"
#include "core/data_files.hpp"
#include "url/url.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace lv {
namespace {

constexpr std::array<std::pair<PermissionKind, std::string_view>, 12> kind_names{{
    {PermissionKind::microphone, "microphone"},
    {PermissionKind::camera, "camera"},
    {PermissionKind::camera_and_microphone, "camera-microphone"},
    {PermissionKind::screen, "screen"},
    {PermissionKind::location, "location"},
    {PermissionKind::notifications, "notifications"},
    {PermissionKind::clipboard_read, "clipboard-read"},
    {PermissionKind::device_info, "device-info"},
    {PermissionKind::media_key_system, "media-key-system"},
    {PermissionKind::pointer_lock, "pointer-lock"},
    {PermissionKind::website_data_access, "website-data-access"},
    {PermissionKind::media_plugins, "media-plugins"},
}};

constexpr Text question_text(PermissionKind kind) {
    return static_cast<Text>(static_cast<std::size_t>(Text::permission_microphone) +
                             static_cast<std::size_t>(kind));
}
static_assert(question_text(PermissionKind::media_plugins) == Text::permission_media_plugins);

} // namespace

std::string_view permission_kind_name(PermissionKind kind) {
    for (const auto& [known, name] : kind_names) {
        if (known == kind) {
            return name;
        }
    }
    return {};
}

std::optional<PermissionKind> permission_kind_from_name(std::string_view name) {
    for (const auto& [kind, known] : kind_names) {
        if (known == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<PermissionKind> permission_kind_from_query_name(std::string_view name) {
    constexpr std::pair<std::string_view, PermissionKind> names[] = {
        {"camera", PermissionKind::camera},
        {"microphone", PermissionKind::microphone},
        {"geolocation", PermissionKind::location},
        {"notifications", PermissionKind::notifications},
    };
    for (const auto& [known, kind] : names) {
        if (known == name) {
            return kind;
        }
    }
    return std::nullopt;
}

PermissionState permission_state(PermissionKind kind, const PermissionRequester& requester,
                                 std::string_view querying_origin, std::optional<bool> remembered) {
    if (permission_origin(requester.page_address) != querying_origin) {
        return PermissionState::denied;
    }
    // Warning: the engine names the top page's origin for a frame's query too; a page
    // holding a frame that is not its own learns what that frame would: a refusal.
    switch (decide_permission(kind, requester, remembered)) {
    case PermissionDecision::allow:
        return PermissionState::granted;
    case PermissionDecision::ask:
        return PermissionState::prompt;
    case PermissionDecision::deny:
        break;
    }
    return PermissionState::denied;
}

std::optional<std::string> permission_origin(std::string_view page_address) {
    const auto address = url::parse(page_address);
    // Only a company page over https asks: plain http (a test host included), the start page
    // and anything outside never do.
    if (!address || address->scheme != "https" || !is_company_page(*address, {})) {
        return std::nullopt;
    }
    return address->origin();
}

PermissionDecision decide_permission(PermissionKind kind, const PermissionRequester& requester,
                                     std::optional<bool> remembered) {
    // Storage Access is asked for by a frame inside another site's page, never by the page
    // itself; installing plugins is not the business of a company page.
    if (kind == PermissionKind::website_data_access || kind == PermissionKind::media_plugins) {
        return PermissionDecision::deny;
    }
    if (!requester.only_own_frames || !permission_origin(requester.page_address)) {
        return PermissionDecision::deny;
    }
    if (remembered) {
        return *remembered ? PermissionDecision::allow : PermissionDecision::deny;
    }
    return PermissionDecision::ask;
}

std::string permission_answers_to_json(const PermissionAnswers& answers) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [origin, kinds] : answers) {
        nlohmann::json entry = nlohmann::json::object();
        for (const auto& [kind, allowed] : kinds) {
            entry[std::string(permission_kind_name(kind))] = allowed;
        }
        j[origin] = std::move(entry);
    }
    return j.dump(2);
}

PermissionAnswers permission_answers_from_json(std::string_view text) {
    if (text.size() > max_permission_file_size) {
        return {};
    }
    const auto j = nlohmann::json::parse(text, nullptr, false);
    PermissionAnswers answers;
    if (!j.is_object()) {
        return answers;
    }
    for (const auto& [origin, kinds] : j.items()) {
        // Only the form the shell writes itself: a file naming another origin, the start
        // page or plain http gives it nothing.
        if (!kinds.is_object() || permission_origin(origin) != origin) {
            continue;
        }
        for (const auto& [name, allowed] : kinds.items()) {
            const auto kind = permission_kind_from_name(name);
            if (kind && allowed.is_boolean()) {
                answers[origin][*kind] = allowed.get<bool>();
            }
        }
    }
    return answers;
}

std::optional<bool> remembered_answer(const PermissionAnswers& answers, std::string_view origin,
                                      PermissionKind kind) {
    const auto found = answers.find(std::string(origin));
    if (found == answers.end()) {
        return std::nullopt;
    }
    const auto answer = found->second.find(kind);
    if (answer == found->second.end()) {
        return std::nullopt;
    }
    return answer->second;
}

void forget_permission_answers(Desktop& desktop, Durum& durum) {
    PermissionMemory memory = durum.permissions.get();
    memory.answers.reset(); // read again at the next request
    durum.permissions.set(memory);
    if (auto removed = remove_data_file(desktop, permission_file_name); !removed) {
        desktop.report("the permission answers could not be forgotten: " + removed.error());
    }
}

std::string permission_question(const TextTable& texts, PermissionKind kind,
                                std::string_view host) {
    std::string question(texts[question_text(kind)]);
    constexpr std::string_view slot = "{host}";
    if (const auto at = question.find(slot); at != std::string::npos) {
        question.replace(at, slot.size(), host);
    }
    return question;
}

} // namespace lv

namespace lv {
namespace {

// The answers of the run: the file is read at the first request that needs them.
PermissionAnswers answers_of_run(Desktop& desktop, Durum& durum) {
    PermissionMemory memory = durum.permissions.get();
    if (!memory.answers) {
        memory.answers = permission_answers_from_json(
            read_data_file(desktop, durum, permission_file_name, max_permission_file_size));
        durum.permissions.set(memory);
    }
    return *memory.answers;
}

std::optional<bool> remembered_for(Desktop& desktop, Durum& durum, PermissionKind kind,
                                   std::string_view page_address) {
    const auto origin = permission_origin(page_address);
    return origin ? remembered_answer(answers_of_run(desktop, durum), *origin, kind) : std::nullopt;
}

void remember(Desktop& desktop, Durum& durum, const std::string& origin, PermissionKind kind,
              bool allowed) {
    PermissionAnswers answers = answers_of_run(desktop, durum);
    answers[origin][kind] = allowed;
    PermissionMemory memory = durum.permissions.get();
    memory.answers = answers;
    durum.permissions.set(memory);
    // Written whole or not at all; an answer that could not be kept is asked for again at
    // the next start.
    if (const auto saved = save_data_file(desktop, durum, permission_file_name,
                                          permission_answers_to_json(answers));
        !saved.ok()) {
        desktop.report("the permission answer could not be kept: " + saved.error());
    }
}

PermissionDialog dialog_for(Desktop& desktop, PermissionKind kind, std::string_view page_address) {
    const auto& texts = choose_texts(desktop.first_preferred_language());
    const auto address = url::parse(page_address);
    const std::string host = address && address->host ? *address->host : "";
    return {std::string(texts[Text::permission_title]), permission_question(texts, kind, host),
            std::string(texts[Text::permission_allow]), std::string(texts[Text::permission_deny])};
}

void count_clipboard_question(Durum& durum, PermissionKind kind, int change) {
    if (kind == PermissionKind::clipboard_read) {
        PermissionMemory memory = durum.permissions.get();
        memory.clipboard_questions += change;
        durum.permissions.set(memory);
    }
}

PermissionStep decided(Desktop& desktop, Durum& durum, PermissionKind kind,
                       std::string_view page_address, bool only_own_frames) {
    const auto remembered = remembered_for(desktop, durum, kind, page_address);
    switch (decide_permission(kind, {std::string(page_address), only_own_frames}, remembered)) {
    case PermissionDecision::allow:
        return {PermissionStepKind::allow, {}};
    case PermissionDecision::deny:
        return {PermissionStepKind::deny, {}};
    case PermissionDecision::ask:
        break;
    }
    count_clipboard_question(durum, kind, +1);
    return {PermissionStepKind::ask, dialog_for(desktop, kind, page_address)};
}

} // namespace

PermissionStep permission_requested(Desktop& desktop, Durum& durum,
                                    std::optional<PermissionKind> kind,
                                    std::string_view page_address) {
    // A kind the shell does not know, or a page that is never asked: refused at once, with
    // no look at its frames.
    if (!kind || decide_permission(*kind, {std::string(page_address), true}, std::nullopt) ==
                     PermissionDecision::deny) {
        return {PermissionStepKind::deny, {}};
    }
    // A clipboard read holds the page's process until it is answered, so the page cannot be
    // asked about its frames now: any frame it has loaded counts against it.
    if (*kind == PermissionKind::clipboard_read) {
        return decided(desktop, durum, *kind, page_address,
                       !durum.permissions.get().page_has_frames);
    }
    return {PermissionStepKind::check_frames, {}};
}

PermissionStep permission_frames_checked(Desktop& desktop, Durum& durum, PermissionKind kind,
                                         std::string_view page_address, bool only_own_frames) {
    return decided(desktop, durum, kind, page_address, only_own_frames);
}

bool permission_answered(Desktop& desktop, Durum& durum, PermissionKind kind,
                         std::string_view page_address, DialogAnswer answer) {
    count_clipboard_question(durum, kind, -1);
    const bool allowed = answer == DialogAnswer::allowed;
    if (answer != DialogAnswer::dismissed) {
        if (const auto origin = permission_origin(page_address)) {
            remember(desktop, durum, *origin, kind, allowed);
        }
    }
    return allowed;
}

void web_notification_sent(Desktop& desktop, Durum& durum, std::string_view page_address,
                           std::string_view title, std::optional<std::string_view> body) {
    // Warning: the engine keeps a grant for the rest of the run; the page shown must still
    // hold one in the answers, or nothing is shown.
    if (remembered_for(desktop, durum, PermissionKind::notifications, page_address)
            .value_or(false)) {
        desktop.notify(title, body);
    }
}

PermissionState permission_queried(Desktop& desktop, Durum& durum, PermissionKind kind,
                                   std::string_view page_address, bool only_own_frames,
                                   std::string_view querying_origin) {
    return permission_state(kind, {std::string(page_address), only_own_frames}, querying_origin,
                            remembered_for(desktop, durum, kind, page_address));
}

void page_committed(Durum& durum) {
    PermissionMemory memory = durum.permissions.get();
    memory.page_has_frames = false;
    durum.permissions.set(memory);
}

void frame_loaded(Durum& durum) {
    PermissionMemory memory = durum.permissions.get();
    memory.page_has_frames = true;
    durum.permissions.set(memory);
}

bool permission_question_holds_page(const Durum& durum) {
    return durum.permissions.get().clipboard_questions > 0;
}

} // namespace lv

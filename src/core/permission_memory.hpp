// The kinds of permission request and what the run keeps of the user's answers (the rules
// are in permissions.hpp; this part stands alone so that the state record can hold it).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace lv {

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

// The answers the user gave, per origin and kind.
using PermissionAnswers = std::map<std::string, std::map<PermissionKind, bool>>;

// What the permission requests keep for the run: the answers file, read once at the first
// request that needs it and kept in step with every answer saved, and the dialogs open for a
// clipboard read, which hold the page's process meanwhile.
struct PermissionMemory {
    std::optional<PermissionAnswers> answers;
    int clipboard_questions = 0;
    // Whether the page shown has loaded a frame of any origin since it was committed.
    bool page_has_frames = false;
};

} // namespace lv

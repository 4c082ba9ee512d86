// Files built into the program: the start page and the bridge script.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace lv {

struct EmbeddedFile {
    std::string_view path; // absolute path on the local origin, e.g. "/index.html"
    std::string_view mime_type;
    std::string_view bytes;
};

std::span<const EmbeddedFile> start_page_files();
// The file served at `path`, or nullptr.
const EmbeddedFile* find_start_page_file(std::string_view path);
// The bridge, with its build-time values in place; AYAR is filled in at start.
std::string_view bridge_text();
// The command channel, run in a script world of its own (kanal.js).
std::string_view channel_text();
// The page's end of the channel, just before the bridge (kanal_sayfa.js).
std::string_view channel_page_text();
// Just after the bridge: drops the channel on pages without the bridge (kanal_son.js).
std::string_view channel_seal_text();
// "'sha256-<base64>'" of each start page script, in the order they are served, separated
// by one space; computed at build time.
std::string_view script_hash_sources();

} // namespace lv

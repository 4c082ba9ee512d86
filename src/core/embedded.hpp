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
std::string_view bridge_text();
// The command channel object, injected just before the bridge.
std::string_view channel_script_text();
// "'sha256-<base64>'" of the start page script, computed at build time.
std::string_view start_script_hash_source();

} // namespace lv

#include "core/download_names.hpp"

#include "text/unicode.hpp"
#include "text/utf8.hpp"

#include <algorithm>

namespace lv {
namespace {

namespace fs = std::filesystem;

using text::is_control_character;
using text::is_white_space;
using text::utf8_prefix;

bool only_white_space(std::string_view name) {
    const std::u32string characters = text::decode_utf8(name);
    return std::all_of(characters.begin(), characters.end(), is_white_space);
}

} // namespace

std::string clean_download_name(std::string_view proposed) {
    const std::u32string characters = text::decode_utf8(proposed);
    std::string name;
    name.reserve(proposed.size());
    bool blank = true; // nothing but white space once replaced
    for (const char32_t c : characters) {
        // Separators would leave the folder; control characters have no business in a
        // file name that people and scripts will read.
        if (c == U'/' || c == U'\\' || c == U':' || is_control_character(c)) {
            name += '_';
            blank = false;
        } else {
            text::append_utf8(name, c);
            blank = blank && is_white_space(c);
        }
    }
    if (blank || name.starts_with('.')) {
        name.insert(0, hidden_name_prefix);
    }
    return name;
}

NameParts split_name(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {name, std::nullopt};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string numbered_name(std::string_view name, int n) {
    if (n <= 1 && name.size() <= max_file_name_bytes) {
        return std::string(name);
    }
    const NameParts parts = split_name(name);
    // Built in steps: " (" + string makes GCC 12 at -O3 report a bogus -Wrestrict (remove
    // with a compiler that no longer does).
    std::string numbering;
    if (n > 1) {
        numbering = " (";
        numbering += std::to_string(n);
        numbering += ')';
    }
    std::string dot_extension;
    if (parts.extension) {
        dot_extension = '.';
        dot_extension += *parts.extension;
    }
    // A very long extension gives way too, so that the stem keeps at least half the room.
    const std::size_t room = max_file_name_bytes - numbering.size();
    if (dot_extension.size() > room / 2) {
        dot_extension = std::string(utf8_prefix(dot_extension, room / 2));
    }
    const std::size_t stem_room = room - dot_extension.size();
    std::string result(utf8_prefix(parts.stem, stem_room));
    if (only_white_space(result + numbering + dot_extension)) {
        // The cut left only the white space the name began with: such a name gets its
        // prefix, as clean_download_name gives it.
        result = std::string(hidden_name_prefix) +
                 std::string(utf8_prefix(parts.stem, stem_room - hidden_name_prefix.size()));
    }
    result += numbering;
    result += dot_extension;
    return result;
}

bool DownloadNames::taken(const fs::path& path) const {
    if (held_.contains(path)) {
        return true;
    }
    // Not following links: a dangling link would otherwise look free and the engine would
    // write through it, outside the folder. Any other error counts as free; the engine's
    // own exclusive create stops it from replacing anything.
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

DownloadNames::Choice DownloadNames::reserve(const fs::path& folder, std::string_view name) {
    std::lock_guard lock(mutex_);
    for (int n = 1; n <= last_name_number; ++n) {
        if (auto candidate = folder / numbered_name(name, n); !taken(candidate)) {
            held_.insert(candidate);
            return {std::move(candidate), true};
        }
    }
    return {folder / numbered_name(name, 1), false};
}

void DownloadNames::release(const fs::path& path) {
    std::lock_guard lock(mutex_);
    if (const auto held = held_.find(path); held != held_.end()) {
        held_.erase(held);
    }
}

} // namespace lv

// The file names downloads get in the Downloads folder: made safe, numbered when taken,
// and held for a download while it runs so that overlapping downloads never share one.
#pragma once

#include "core/engine_facts.hpp"

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::string_view hidden_name_prefix = "indirme";
// NAME_MAX of Linux file systems (255 bytes) less the suffix that the web engine adds to
// the name while it writes: a longer name would fail the download.
inline constexpr std::size_t max_file_name_bytes = 255 - engine::partial_download_suffix.size();
inline constexpr int last_name_number = 999;

// The proposed name made safe: invalid UTF-8 becomes U+FFFD; '/', '\', ':' and every
// control character (NUL included) become '_'; a name that is only white space, or that
// begins with '.', gets "indirme" in front. The result is never empty, "." or "..", and
// never holds a path separator.
std::string clean_download_name(std::string_view proposed);

struct NameParts {
    std::string_view stem;
    // After the last '.', unless that '.' is the first character; may be empty ("a.").
    std::optional<std::string_view> extension;
    bool operator==(const NameParts&) const = default;
};
NameParts split_name(std::string_view name);

// n == 1: the name itself; n >= 2: "stem (n).extension". Either is shortened (the stem
// first, at a character boundary) to fit max_file_name_bytes; a shortened name that would be
// only white space gets "indirme" in front, as a clean name would.
std::string numbered_name(std::string_view name, int n);

// Names chosen for downloads that have not ended yet.
class DownloadNames {
  public:
    struct Choice {
        std::filesystem::path path;
        bool free; // false: every form was taken, and path is the plain name
    };
    // The first of name, "stem (2).ext" ... "stem (999).ext" in `folder` at which nothing
    // exists (a symbolic link counts, dangling or not) and that no running download holds;
    // the plain name when all are taken. A free path is held until release().
    Choice reserve(const std::filesystem::path& folder, std::string_view name);
    void release(const std::filesystem::path& path);

  private:
    bool taken(const std::filesystem::path& path) const;

    std::mutex mutex_;
    std::multiset<std::filesystem::path> held_;
};

} // namespace lv

// libFuzzer target: the names downloads get. For an arbitrary proposed name:
//  - the cleaned name is valid UTF-8, never empty, ".", "..", never begins with '.', and
//    holds no '/', '\', ':' or control character (NUL included), nor only white space;
//  - every numbered form of it (1, 2, 999 and one taken from the input) keeps all of that,
//    is at most max_file_name_bytes long, and a number >= 2 shows as " (n)";
//  - a reservation in a real, empty folder stays directly inside that folder, is the plain
//    name first and the next numbered form while the first is held, and frees on release.
#include "common/check.hpp"
#include "core/download_names.hpp"
#include "text/unicode.hpp"
#include "text/utf8.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using lv::fuzz::require;

void check_safe_name(std::string_view input, const std::string& name, std::string_view what) {
    const std::string rule(what);
    require(lv::text::is_valid_utf8(name), rule + " is valid UTF-8", input, name);
    require(!name.empty() && name != "." && name != "..", rule + " is a file name", input, name);
    require(!name.starts_with('.'), rule + " is not hidden", input, name);
    bool blank = true;
    for (const char32_t c : lv::text::decode_utf8(name)) {
        require(c != U'/' && c != U'\\' && c != U':', rule + " holds no separator", input, name);
        require(!lv::text::is_control_character(c), rule + " holds no control character", input,
                name);
        blank = blank && lv::text::is_white_space(c);
    }
    require(!blank, rule + " is not only white space", input, name);
}

// An empty folder of our own for the whole run, removed when the process exits.
struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "lv-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& folder() {
    static const Folder made;
    return made.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string name = lv::clean_download_name(input);
    check_safe_name(input, name, "the cleaned name");
    require(lv::clean_download_name(name) == name, "cleaning a clean name changes nothing", input,
            name);

    const int from_input = size == 0 ? 2 : 2 + data[size - 1] % 998;
    for (const int n : {1, 2, from_input, lv::last_name_number}) {
        const std::string numbered = lv::numbered_name(name, n);
        check_safe_name(input, numbered, "the numbered name");
        require(numbered.size() <= lv::max_file_name_bytes, "the numbered name fits the limit",
                input, numbered);
        if (n == 1 && name.size() <= lv::max_file_name_bytes) {
            require(numbered == name, "the first form is the name itself", input, numbered);
        }
        if (n >= 2) {
            require(numbered.find(" (" + std::to_string(n) + ")") != std::string::npos,
                    "the numbered name shows its number", input, numbered);
        }
    }

    lv::DownloadNames names;
    const auto first = names.reserve(folder(), name);
    const auto second = names.reserve(folder(), name);
    require(first.free && second.free, "an empty folder has room", input);
    for (const auto& choice : {first, second}) {
        require(choice.path.parent_path() == folder(), "the choice stays in the folder", input,
                choice.path.string());
    }
    require(first.path.filename() == lv::numbered_name(name, 1), "the plain name comes first",
            input, first.path.string());
    // The next form that differs from the first: once shortened, a name that holds " (2)"
    // itself can have the same plain and second form.
    int next = 2;
    while (next < lv::last_name_number &&
           lv::numbered_name(name, next) == lv::numbered_name(name, 1)) {
        ++next;
    }
    require(second.path != first.path, "a held name is not given again", input,
            second.path.string());
    require(second.path.filename() == lv::numbered_name(name, next), "then the next form", input,
            second.path.string());
    names.release(first.path);
    require(names.reserve(folder(), name).path == first.path, "a released name is free again",
            input);
    return 0;
}

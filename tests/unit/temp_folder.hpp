// A folder of the test's own under the system's temporary folder, removed with all it holds
// (whatever the test left unreadable) when the object goes. Plain POSIX and std::filesystem,
// for core and Linux tests alike.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace lv::testing {

class TempFolder {
  public:
    TempFolder() : path_(make()) {}
    ~TempFolder() {
        remove(path_);
        std::error_code error;
        if (std::filesystem::exists(path_, error)) {
            std::cerr << "left behind: " << path_ << '\n';
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Removes what the folder holds, for a test that starts again in the same place.
    void empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            remove(entry.path());
        }
    }

  private:
    static std::filesystem::path make() {
        // A name nobody else holds, made 0700: runs side by side never share a folder.
        std::string name = (std::filesystem::temp_directory_path() / "lv-test-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
        }
        return name;
    }

    // A test may take its own rights away (a read-only folder); the owner gets them back
    // before removal. Links are left as they are: what they point at is not ours.
    static void remove(const std::filesystem::path& path) {
        namespace fs = std::filesystem;
        std::error_code ignored;
        if (!fs::is_symlink(path, ignored)) {
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
            std::error_code walking;
            for (fs::recursive_directory_iterator it(path, walking), end; !walking && it != end;
                 it.increment(walking)) {
                if (!it->is_symlink(ignored)) {
                    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add,
                                    ignored);
                }
            }
        }
        fs::remove_all(path, ignored);
    }

    std::filesystem::path path_;
};

} // namespace lv::testing

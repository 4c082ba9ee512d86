#include "freedesktop/replace_file.hpp"

#include "freedesktop/glib_ptr.hpp"

#include <glib.h>

namespace lv::freedesktop {

Result<void> replace_file(const std::filesystem::path& path, std::string_view contents) {
    ErrorSlot error;
    // A temporary file in the same folder, flushed to disk, then renamed over the old one:
    // the rename is atomic, and the flush before it keeps the new name from pointing at
    // blocks that never reached the disk. Plain g_file_set_contents skips the flush for a
    // new file. 0666 less the umask, as any file the program creates.
    if (!g_file_set_contents_full(path.c_str(), contents.data(), gssize(contents.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0666, error.out())) {
        return fail(error.message());
    }
    return {};
}

} // namespace lv::freedesktop

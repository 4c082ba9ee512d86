/*
 * Picks the on-disk folders for the web engine's data, cache and cookie database, or none, so the
 * whole run stays in memory. The data subfolder is prepared first and the cache only if that
 * worked; the cookie file is then prepared on its own, and its failure keeps only the cookies in
 * memory.
 */
#include "core/data_folder.hpp"

#include <string>

namespace lv {

std::optional<WebDataFolders> choose_web_data_folders(Desktop& desktop) {
    const auto data = desktop.data_folder();
    const auto cache = desktop.cache_folder();
    // A missing folder is turned into a failure here, so one report covers both a missing and an
    // unusable folder.
    Result<void> usable = data ? desktop.prepare_writable_folder(*data / web_data_folder_name)
                               : Result<void>(fail("the system names no data folder"));
    if (usable) {
        usable = cache ? desktop.prepare_writable_folder(*cache)
                       : Result<void>(fail("the system names no cache folder"));
    }
    if (!usable) {
        desktop.report(usable.error() + "; this run keeps its web data in memory only");
        return std::nullopt;
    }
    // cookies starts empty and is filled only when the private file could be prepared.
    WebDataFolders chosen{*data / web_data_folder_name, *cache, std::nullopt};
    const auto cookies = chosen.data / cookie_file_name;
    if (const auto made = desktop.prepare_private_file(cookies); made) {
        chosen.cookies = cookies;
    } else {
        desktop.report(made.error() + "; this run keeps its cookies in memory only");
    }
    return chosen;
}

} // namespace lv

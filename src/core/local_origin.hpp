// The origin under which the shell serves its embedded start page files.
#pragma once

#include "lumiveta/build_settings.hpp"

#include <string>
#include <string_view>

namespace lv {

inline constexpr std::string_view local_host = "localhost";

// "lvapp://localhost": scheme, "://", host; no path, no trailing slash.
inline std::string local_origin() {
    return std::string(settings::local_scheme) + "://" + std::string(local_host);
}
inline std::string start_page_address() {
    return local_origin() + "/index.html";
}

} // namespace lv

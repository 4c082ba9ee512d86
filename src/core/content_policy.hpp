// The Content-Security-Policy header served with the shell's own local pages.
#pragma once

#include <string>

namespace lv {

// default-src 'self'; img-src 'self' https: data:; connect-src 'self' https: <channel>:
// http://<channel>.localhost; style-src 'self'; script-src 'self' <hash of each start page
// script>; object-src 'none'; base-uri 'none'; form-action 'self'
std::string local_content_policy();

} // namespace lv

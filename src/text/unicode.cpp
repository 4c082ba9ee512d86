#include "text/unicode.hpp"

#include <unictype.h>

namespace lv::text {

// Not uc_is_cntrl: that is the C library's class, which also counts U+2028 and U+2029.
bool is_control_character(char32_t c) {
    return uc_is_general_category(c, UC_CATEGORY_Cc);
}

bool is_white_space(char32_t c) {
    return uc_is_property_white_space(c);
}

} // namespace lv::text

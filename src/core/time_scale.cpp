/*
 * Reads the test time factor strictly and applies it to waits. Any input that is not a plain
 * decimal in (0, 1] falls back to 1, the real times.
 */
#include "core/time_scale.hpp"

#include "text/ascii.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lv {

double parse_time_scale(std::string_view text) {
    // Digits and one point only: from_chars alone would also take exponents, "inf" and "nan".
    const bool plain =
        !text.empty() && text.size() <= 16 && std::count(text.begin(), text.end(), '.') <= 1 &&
        text::all_of(text, [](int c) { return text::is_ascii_digit(c) || c == '.'; });
    double value = 0;
    if (!plain ||
        std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{}) {
        return 1.0;
    }
    // For example, "0.05" gives 0.05 while "0" and "2" give 1.0, and a lone "." fails from_chars
    // and also gives 1.0.
    return value > 0 && value <= 1 ? value : 1.0;
}

std::chrono::milliseconds scaled(std::chrono::milliseconds real, double scale) {
    const auto ms = std::llround(double(real.count()) * scale);
    // For example, 30000 ms at 0.05 gives 1500 ms, while 10 ms at 0.01 rounds to 0 and is raised
    // to 1.
    return std::chrono::milliseconds(std::max<long long>(ms, 1));
}

} // namespace lv

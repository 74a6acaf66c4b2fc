#include "device/shell/whole_number.hpp"

#include <cmath>

namespace tandro::device {

std::optional<std::int64_t> wholeNumber(double rounded) {
    // 2^63 is exactly representable as a double; every double below it (and from -2^63 up) converts.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(rounded) || rounded >= limit || rounded < -limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(rounded);
}

} // namespace tandro::device

/*
 * Converts between floating-point time and WallTime's nanosecond count, rounding to the nearest
 * nanosecond.
 */
#include "core/ms_date.hpp"

#include <cmath>
#include <limits>

namespace tandro {

WallTime secondsDate(double seconds) {
    const double ns = std::round(seconds * 1e9);
    using Rep = WallTime::duration::rep;
    // Tested first: NaN fails both comparisons below and would reach the cast, which is undefined
    // for it.
    if (std::isnan(ns)) {
        return WallTime{};
    }
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (ns >= 9223372036854775808.0) {
        return WallTime{WallTime::duration{std::numeric_limits<Rep>::max()}};
    }
    // Strictly less, because -2^63 itself still fits.
    if (ns < -9223372036854775808.0) {
        return WallTime{WallTime::duration{std::numeric_limits<Rep>::min()}};
    }
    return WallTime{WallTime::duration{static_cast<Rep>(ns)}};
}

double millisecondsSince1970(WallTime time) {
    return static_cast<double>(time.time_since_epoch().count()) / 1e6;
}

} // namespace tandro

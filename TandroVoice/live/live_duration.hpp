#pragma once

#include "base/async/time.hpp"

#include <cmath>

namespace tandro::voice {

/// A reported duration: whole milliseconds from `from` to `to`, rounded half away from zero, never negative.
inline double liveMs(rt::Instant from, rt::Instant to) {
    const double ms = std::round(rt::toSecs(to - from) * 1000.0);
    return ms > 0 ? ms : 0.0;
}

} // namespace tandro::voice

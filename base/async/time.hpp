#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

// Time for the runtime: integer nanoseconds everywhere, so that "more than 3.0 s" is an exact comparison.
namespace tandro::rt {

using Duration = std::chrono::nanoseconds;

/// Seconds given as a double, rounded once to the nearest nanosecond (saturating; NaN is zero).
inline Duration secs(double seconds) {
    if (std::isnan(seconds)) {
        return Duration::zero();
    }
    const double ns = std::round(seconds * 1e9);
    if (ns >= 9.2e18) {
        return Duration::max();
    }
    if (ns <= -9.2e18) {
        return Duration::min();
    }
    return Duration(static_cast<int64_t>(ns));
}

/// A duration as seconds (for messages and arithmetic with double limits).
inline double toSecs(Duration d) {
    return static_cast<double>(d.count()) / 1e9;
}

/// The monotonic clock of every wait. It keeps counting while the machine sleeps; rt::clock() supplies it,
/// so tests can replace it.
struct MonotonicClock {
    using rep = int64_t;
    using period = std::nano;
    using duration = Duration;
    using time_point = std::chrono::time_point<MonotonicClock, Duration>;
    static constexpr bool is_steady = true;
    static time_point now();
};

using Instant = MonotonicClock::time_point;
/// Wall-clock time for dates (UTC, nanoseconds since 1970).
using WallTime = std::chrono::sys_time<Duration>;

/// The latest instant: "no deadline".
inline constexpr Instant kNever = Instant::max();

/// now + d without overflow.
inline Instant after(Instant from, Duration d) {
    if (d > Duration::zero() && from > kNever - d) {
        return kNever;
    }
    return from + d;
}

} // namespace tandro::rt

#pragma once

#include "base/time/wall_time.hpp"

#include <cstdint>

namespace tandro {

/// The time left that a message stated, counted on this computer's clock from when the message arrived (so
/// a difference between the service's clock and ours does not move it).
struct LiveCountdown {
    WallTime receivedAt;
    /// The time left when the message arrived, in milliseconds.
    double ms = 0;
    /// The whole countdown's length in seconds, the denominator of fraction(); never below 0.001.
    double total = 0.001;

    LiveCountdown() = default;
    LiveCountdown(WallTime receivedAt, double ms, double total);

    bool operator==(const LiveCountdown&) const = default;

    /// Seconds left at `at`, never below 0.
    double remaining(WallTime at) const;
    /// remaining() rounded up to whole seconds (2.01 shows as 3), for display; clamped to the integer range.
    std::int64_t seconds(WallTime at) const;
    /// The share left, 0 to 1 (1 also when `at` precedes the arrival).
    double fraction(WallTime at) const;
};

} // namespace tandro

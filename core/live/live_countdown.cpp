/*
 * Works out how much of a stated time is left at a given moment; seconds and fraction both build
 * on remaining, which stops at 0.
 */
#include "core/live/live_countdown.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace tandro {

LiveCountdown::LiveCountdown(WallTime receivedAt, double ms, double total)
    : receivedAt(receivedAt), ms(ms), total(std::max(total, 0.001)) {}

double LiveCountdown::remaining(WallTime at) const {
    const double elapsed = std::chrono::duration<double>(at - receivedAt).count();
    return std::max(0.0, ms / 1000 - elapsed);
}

std::int64_t LiveCountdown::seconds(WallTime at) const {
    const double up = std::ceil(remaining(at));
    // Converting a double beyond the int64 range is undefined, so huge or infinite values are
    // caught first.
    if (!(up < 9.2e18)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(up);
}

double LiveCountdown::fraction(WallTime at) const {
    return std::min(remaining(at) / total, 1.0);
}

} // namespace tandro

#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tandro {

/// The presentation coordinator's limits and retry constants, in seconds.
struct PresentationTiming {
    /// How long a level put on screen may take to report that it appeared (else one failed attempt).
    double appear = 4.0;
    /// How long a level being dismissed may take to report that it is gone (else it is taken as gone).
    double dismiss = 1.5;
    /// The first wait before a retry; it doubles with each further attempt...
    double retry = 0.4;
    /// ...up to this.
    double retryMax = 3.0;
    /// Failed appear attempts after which a request is left out of planning.
    std::int64_t maxAttempts = 12;
    /// The longest a request may stay busy before it is freed.
    double busyLimit = 240.0;
    /// How long the surface is given to close a sheet in the way.
    double clear = 2.0;

    bool operator==(const PresentationTiming&) const = default;

    /// The wait before retry number `attempt` (counted from 1; 0 waits like 1).
    double retryWait(std::int64_t attempt) const {
        const double exponent = static_cast<double>(std::max<std::int64_t>(attempt - 1, 0));
        return std::min(retry * std::pow(2.0, exponent), retryMax);
    }
};

} // namespace tandro

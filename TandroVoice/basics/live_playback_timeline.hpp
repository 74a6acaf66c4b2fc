#pragma once

#include "base/async/time.hpp"

#include <span>
#include <vector>

namespace tandro::voice {

/// How loud the assistant's playback is at each moment, in 50 ms slices, oldest first. Times are monotonic
/// instants, so a change of the system clock cannot shift the far end against the microphone.
struct LivePlaybackTimeline {
    static constexpr double sliceSeconds = 0.05;

    struct Slice {
        rt::Instant start;
        rt::Instant end;
        float rms = 0;
        bool operator==(const Slice&) const = default;
    };
    std::vector<Slice> slices;

    bool operator==(const LivePlaybackTimeline&) const = default;

    /// Appends the chunk's slices, the first starting at `from`.
    void add(std::span<const float> samples, double rate, rt::Instant from);
    void clear() { slices.clear(); }
    /// The loudest slice overlapping (from, to); 0 when none.
    float peak(rt::Instant from, rt::Instant to) const;
    /// The time-weighted level of the window; gaps count as silence.
    float mean(rt::Instant from, rt::Instant to) const;
    /// Forgets the leading slices that ended before `t`.
    void prune(rt::Instant t);
    /// The level of the slice playing at `t`; 0 when none.
    float rms(rt::Instant t) const;
};

} // namespace tandro::voice

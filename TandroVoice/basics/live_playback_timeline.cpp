/*
 * Records playback loudness as timed slices and answers questions about a moment or a window.
 * `add` appends at the back and `prune` removes from the front, so both rely on chunks being added
 * in time order.
 */
#include "TandroVoice/basics/live_playback_timeline.hpp"

#include "TandroVoice/basics/live_wire.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::voice {

void LivePlaybackTimeline::add(std::span<const float> samples, double rate, rt::Instant from) {
    if (samples.empty()) {
        return;
    }
    // At 24000 Hz a slice is 1200 samples, so 3000 samples give slices of 50, 50 and 25 ms. The
    // minimum of 1 keeps the loop advancing at very low rates.
    const std::size_t size = std::max<std::size_t>(1, static_cast<std::size_t>(sliceSeconds * rate));
    rt::Instant start = from;
    for (std::size_t i = 0; i < samples.size(); i += size) {
        const auto part = samples.subspan(i, std::min(size, samples.size() - i));
        const rt::Instant end = start + rt::secs(static_cast<double>(part.size()) / rate);
        slices.push_back({start, end, LiveWire::rms(part)});
        start = end;
    }
}

float LivePlaybackTimeline::peak(rt::Instant from, rt::Instant to) const {
    float best = 0;
    for (const auto& s : slices) {
        if (s.start < to && s.end > from) {
            best = std::max(best, s.rms);
        }
    }
    return best;
}

float LivePlaybackTimeline::mean(rt::Instant from, rt::Instant to) const {
    if (!(to > from)) {
        return 0;
    }
    const double d = rt::toSecs(to - from);
    double sum = 0;
    for (const auto& s : slices) {
        if (s.start < to && s.end > from) {
            const double overlap = rt::toSecs(std::min(to, s.end) - std::max(from, s.start));
            // Squares are averaged, not levels: a 0.2 slice filling half the window gives
            // sqrt(0.04 × 0.5), about 0.14.
            sum += static_cast<double>(s.rms * s.rms) * overlap;
        }
    }
    return static_cast<float>(std::sqrt(sum / d));
}

void LivePlaybackTimeline::prune(rt::Instant t) {
    const auto keep = std::find_if(slices.begin(), slices.end(), [&](const Slice& s) { return s.end >= t; });
    slices.erase(slices.begin(), keep);
}

float LivePlaybackTimeline::rms(rt::Instant t) const {
    // Searching from the newest slice lets a later chunk win where two overlap.
    for (auto it = slices.rbegin(); it != slices.rend(); ++it) {
        if (it->start <= t && t < it->end) {
            return it->rms;
        }
    }
    return 0;
}

} // namespace tandro::voice

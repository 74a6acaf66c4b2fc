/*
 * Joins two streams under one mutex: microphone buffers, which become blocks for the sink, and
 * playback chunks, which are entered on a timeline as they are queued. Each microphone block
 * carries the playback levels read from that timeline just before its capture time.
 */
#include "TandroVoice/audio/live_mic_tap.hpp"

#include "TandroVoice/basics/live_log.hpp"
#include "base/async/clock.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::voice {

void LiveMicTap::setSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void LiveMicTap::setGain(float gain) {
    std::lock_guard lock(mutex_);
    gain_ = gain;
}

float LiveMicTap::currentGain() const {
    std::lock_guard lock(mutex_);
    return gain_;
}

void LiveMicTap::process(const platform::AudioBuffer& buffer, rt::Instant at) {
    std::vector<std::vector<float>> blocks;
    float peak;
    float mean;
    float gain;
    Sink sink;
    bool logFormat = false;
    {
        std::lock_guard lock(mutex_);
        blocks = converter_.blocks(buffer);
        if (!loggedFormat_) {
            loggedFormat_ = true;
            logFormat = true;
        }
        // The peak covers the last 300 ms; the mean covers 100 ms that end 30 ms before the
        // capture time. Pruning at 1 s stays clear of both windows.
        peak = timeline_.peak(at - rt::secs(0.3), at);
        mean = timeline_.mean(at - rt::secs(0.13), at - rt::secs(0.03));
        timeline_.prune(at - rt::secs(1));
        gain = gain_;
        sink = sink_;
    }
    if (logFormat) {
        liveLog().notice("[live] mic tap: %u ch, %ld Hz%{public}s", buffer.format.channels,
                         static_cast<std::int64_t>(buffer.format.rate),
                         buffer.format.channels >= 3 ? " (the voice is the first channel)" : "");
    }
    // The converter has already advanced, so audio that arrives without a sink is used up, not
    // saved for a later one.
    if (!sink) {
        return;
    }
    for (const auto& block : blocks) {
        // The gain scales the playback levels, not the microphone samples. Blocks cut from one
        // buffer share the same levels and time.
        sink(LiveMicBlock(LiveWire::pcm16(block), LiveWire::rms(block), peak * gain, mean * gain, at));
    }
}

void LiveMicTap::queued(std::span<const float> samples, double rate) {
    const float level = LiveWire::rms(samples);
    const rt::Instant now = rt::clock().now();
    std::lock_guard lock(mutex_);
    // A chunk starts when the one before it ends, or now if nothing is left to play. With 50 ms
    // still queued, 2400 samples at 24000 Hz run from 50 to 150 ms from now.
    const rt::Instant start = std::max(now, lastUntil_);
    lastRMS_ = level;
    lastUntil_ = start + rt::secs(static_cast<double>(samples.size()) / rate);
    timeline_.add(samples, rate, start);
}

void LiveMicTap::silence() {
    std::lock_guard lock(mutex_);
    lastRMS_ = 0;
    // The earliest instant makes outputLevel() return 0 at once and lets the next chunk start at
    // the current time.
    lastUntil_ = rt::Instant::min();
    timeline_.clear();
}

void LiveMicTap::reset() {
    std::lock_guard lock(mutex_);
    // A fresh converter drops the carried samples and the resampler state; the gain and the sink
    // stay.
    converter_ = LiveMicConverter();
    loggedFormat_ = false;
    lastRMS_ = 0;
    lastUntil_ = rt::Instant::min();
    timeline_.clear();
}

float LiveMicTap::outputLevel() const {
    const rt::Instant now = rt::clock().now();
    std::lock_guard lock(mutex_);
    // A level of 0.1 reads as 0.5, and 0.2 or more reads as 1.
    return lastUntil_ > now ? std::min(1.0f, lastRMS_ * 5) : 0.0f;
}

} // namespace tandro::voice

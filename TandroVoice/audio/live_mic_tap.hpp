#pragma once

#include "TandroVoice/audio/live_mic_converter.hpp"
#include "TandroVoice/basics/live_mic_block.hpp"
#include "TandroVoice/basics/live_playback_timeline.hpp"

#include <functional>
#include <mutex>

namespace tandro::voice {

/// Between the capture and whoever takes the microphone: cuts capture buffers into 100 ms PCM16 blocks
/// with their level and the playback's levels around them, and keeps the playback's books (what was
/// queued, when it will be heard, how loud). Thread-safe; the sink is called without the lock.
class LiveMicTap {
public:
    using Sink = std::function<void(const LiveMicBlock&)>;

    void setSink(Sink sink);
    void setGain(float gain);
    float currentGain() const;
    void process(const platform::AudioBuffer& buffer, rt::Instant at);
    /// A playback chunk was queued: it will be heard after everything queued before it.
    void queued(std::span<const float> samples, double rate);
    void silence();
    void reset();
    float outputLevel() const;

private:
    mutable std::mutex mutex_;
    LiveMicConverter converter_;
    LivePlaybackTimeline timeline_;
    float gain_ = 1;
    float lastRMS_ = 0;
    rt::Instant lastUntil_ = rt::Instant::min();
    Sink sink_;
    bool loggedFormat_ = false;
};

} // namespace tandro::voice

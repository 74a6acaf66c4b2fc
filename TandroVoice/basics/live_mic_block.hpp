#pragma once

#include "TandroVoice/basics/live_wire.hpp"

#include <optional>

namespace tandro::voice {

/// One 100 ms block of microphone audio (16 kHz PCM16) with its own level and the far end's around it.
/// `at` is the monotonic instant at which the capture buffer it was cut from arrived.
struct LiveMicBlock {
    Bytes pcm;
    float rms = 0;
    float farRMS = 0;
    float farMean = 0;
    rt::Instant at{};

    LiveMicBlock() = default;
    /// Without `farMean` the block carries `farRMS` in both fields.
    LiveMicBlock(Bytes pcm, float rms, float farRMS, std::optional<float> farMean, rt::Instant at)
        : pcm(std::move(pcm)), rms(rms), farRMS(farRMS), farMean(farMean.value_or(farRMS)), at(at) {}

    bool operator==(const LiveMicBlock&) const = default;
};

} // namespace tandro::voice

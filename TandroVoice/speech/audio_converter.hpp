#pragma once

#include "platform/audio/audio_buffer.hpp"
#include "platform/audio/stream_resampler.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tandro::voice {

/// Converts microphone buffers of one format into another: sample format, layout, channel count (mixed
/// down to mono, or mono copied to every channel) and rate (a resampler that keeps its state from buffer to
/// buffer). Not thread-safe; its owner locks.
class AudioConverter {
public:
    /// Null when the formats cannot be converted (no channels, a rate of zero, a resampler that cannot be
    /// made).
    static std::unique_ptr<AudioConverter> make(const platform::AudioFormat& from,
                                                const platform::AudioFormat& to);

    /// The frames an output buffer needs for `frames` input frames: the rate ratio rounded up, plus 16;
    /// none when that does not fit 32 bits.
    static std::optional<std::uint32_t> outputCapacity(double fromRate, double toRate, std::uint32_t frames);

    const platform::AudioFormat& inputFormat() const { return from_; }
    /// Mix several channels down to the output's mono.
    bool downmix = false;

    /// Converts one input buffer into `out` (already in the output format, with planes for `capacity`
    /// frames); false when it fails. What does not fit waits for the next call.
    bool convert(const platform::AudioBuffer& in, platform::AudioBuffer& out, std::uint32_t capacity);

private:
    AudioConverter(const platform::AudioFormat& from, const platform::AudioFormat& to)
        : from_(from), to_(to) {}

    platform::AudioFormat from_;
    platform::AudioFormat to_;
    std::vector<std::unique_ptr<platform::StreamResampler>> resamplers_;
    std::vector<std::vector<float>> carry_;
};

/// An empty buffer in `format` with room for `capacity` frames.
platform::AudioBuffer makeBuffer(const platform::AudioFormat& format, std::uint32_t capacity);

} // namespace tandro::voice

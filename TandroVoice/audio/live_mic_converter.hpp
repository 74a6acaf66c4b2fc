#pragma once

#include "platform/audio/audio_buffer.hpp"
#include "platform/audio/stream_resampler.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace tandro::voice {

/// Picks the voice channel of a multi-channel capture buffer.
namespace MicChannel {
/// The largest channel count handed to the converter as it is.
inline constexpr std::uint32_t downmixLimit = 2;
/// The first channel of a buffer with more than two channels (when it can be had), else the buffer.
platform::AudioBuffer voice(const platform::AudioBuffer& buffer);
/// The first channel as mono, non-interleaved 32-bit floats at the same rate and length.
std::optional<platform::AudioBuffer> firstChannel(const platform::AudioBuffer& buffer);
} // namespace MicChannel

/// Turns capture buffers of any format into 16 kHz mono float blocks of 1600 samples, carrying what does
/// not fill a block to the next buffer. The resampler keeps its state while the source format stays the
/// same. A plain value; its owner calls it under its own lock.
class LiveMicConverter {
public:
    static constexpr std::size_t blockSamples = 1600;
    static const platform::AudioFormat& outFormat();

    std::vector<std::vector<float>> blocks(const platform::AudioBuffer& buffer);
    const std::vector<float>& carry() const { return carry_; }

private:
    std::optional<platform::AudioFormat> from_;
    std::unique_ptr<platform::StreamResampler> converter_;
    bool passThrough_ = false;
    std::vector<float> carry_;
};

} // namespace tandro::voice

/*
 * Cuts capture audio into mono blocks of 1600 samples at 16 kHz. A buffer with three or more
 * channels is first cut to its first channel, then mixed to mono, resampled unless it is already
 * at 16 kHz, and appended to carry_, from whose front whole blocks are taken. The resampler and
 * carry_ live across calls, so the buffers of one stream must reach the same object in order.
 */
#include "TandroVoice/audio/live_mic_converter.hpp"

#include <cstring>

namespace tandro::voice {

using platform::AudioBuffer;
using platform::AudioFormat;
using platform::SampleFormat;

namespace MicChannel {

AudioBuffer voice(const AudioBuffer& buffer) {
    if (buffer.format.channels > downmixLimit) {
        if (auto first = firstChannel(buffer)) {
            return std::move(*first);
        }
    }
    return buffer;
}

std::optional<AudioBuffer> firstChannel(const AudioBuffer& buffer) {
    if (buffer.planes.empty() || buffer.planes[0].empty() || buffer.format.channels == 0) {
        return std::nullopt;
    }
    AudioBuffer out;
    out.format = {SampleFormat::float32, buffer.format.rate, 1, false};
    out.frames = buffer.frames;
    // Room for at least one float, so the plane is not empty even when the buffer has zero frames.
    out.planes.emplace_back(std::max<std::size_t>(1, buffer.frames) * sizeof(float));
    for (std::uint32_t i = 0; i < buffer.frames; ++i) {
        const float v = buffer.sample(i, 0);
        std::memcpy(out.planes[0].data() + i * sizeof(float), &v, sizeof(float));
    }
    return out;
}

} // namespace MicChannel

const AudioFormat& LiveMicConverter::outFormat() {
    static const AudioFormat format{SampleFormat::float32, 16000.0, 1, false};
    return format;
}

std::vector<std::vector<float>> LiveMicConverter::blocks(const AudioBuffer& buffer) {
    const AudioBuffer source = buffer.format.channels >= 3 ? MicChannel::voice(buffer) : buffer;
    // Compares the format after the cut to one channel. A change rebuilds the resampler but leaves
    // carry_, so earlier samples still lead the next block.
    if (!from_ || *from_ != source.format) {
        from_ = source.format;
        passThrough_ = source.format.rate == outFormat().rate;
        converter_ =
            passThrough_ ? nullptr : platform::makeSoxrResampler(source.format.rate, outFormat().rate);
        if (!passThrough_ && !converter_) {
            // Forgetting the format makes the next call try again; otherwise it would skip this
            // branch and use a null converter_.
            from_.reset();
            return {};
        }
    }
    // Two channels are mixed down; more were cut to the first above.
    const std::vector<float> mono = platform::voiceSamples(source);
    if (passThrough_) {
        carry_.insert(carry_.end(), mono.begin(), mono.end());
    } else {
        try {
            converter_->process(mono, carry_);
        } catch (const std::exception&) {
            return {};
        }
    }
    std::vector<std::vector<float>> out;
    std::size_t at = 0;
    // With 1000 samples carried and 2400 added, two blocks leave and 200 samples stay.
    while (carry_.size() - at >= blockSamples) {
        out.emplace_back(carry_.begin() + static_cast<std::ptrdiff_t>(at),
                         carry_.begin() + static_cast<std::ptrdiff_t>(at + blockSamples));
        at += blockSamples;
    }
    carry_.erase(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
}

} // namespace tandro::voice

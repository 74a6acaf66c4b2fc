#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tandro::platform {

enum class SampleFormat { float32, float64, int16, int32, int24 };

inline std::size_t bytesPerSample(SampleFormat f) {
    switch (f) {
    case SampleFormat::float32:
    case SampleFormat::int32:
        return 4;
    case SampleFormat::float64:
        return 8;
    case SampleFormat::int16:
        return 2;
    case SampleFormat::int24:
        return 3;
    }
    return 4;
}

struct AudioFormat {
    SampleFormat sample = SampleFormat::float32;
    double rate = 0;
    std::uint32_t channels = 1;
    bool interleaved = true;
    bool operator==(const AudioFormat&) const = default;
};

/// Captured or converted audio: one plane of interleaved frames, or one plane per channel. Samples are
/// little-endian; `frames` may be less than what the planes could hold.
struct AudioBuffer {
    AudioFormat format;
    std::uint32_t frames = 0;
    std::vector<std::vector<std::uint8_t>> planes;

    /// Interleaved 32-bit float frames.
    static AudioBuffer fromFloats(std::span<const float> interleaved, double rate,
                                  std::uint32_t channels = 1) {
        AudioBuffer b;
        b.format = {SampleFormat::float32, rate, channels, true};
        b.frames = static_cast<std::uint32_t>(interleaved.size() / channels);
        b.planes.emplace_back(interleaved.size() * sizeof(float));
        if (!interleaved.empty()) { // an empty span may hold no pointer at all
            std::memcpy(b.planes[0].data(), interleaved.data(), b.planes[0].size());
        }
        return b;
    }

    /// One sample as a float (integers scaled to full scale 1.0); 0 outside the buffer.
    float sample(std::uint32_t frame, std::uint32_t channel) const {
        std::size_t plane = 0;
        std::size_t index = frame;
        if (format.interleaved) {
            index = static_cast<std::size_t>(frame) * format.channels + channel;
        } else {
            plane = channel;
        }
        const std::size_t width = bytesPerSample(format.sample);
        if (plane >= planes.size() || (index + 1) * width > planes[plane].size()) {
            return 0;
        }
        const std::uint8_t* p = planes[plane].data() + index * width;
        switch (format.sample) {
        case SampleFormat::float32: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case SampleFormat::float64: {
            double v;
            std::memcpy(&v, p, 8);
            return static_cast<float>(v);
        }
        case SampleFormat::int16: {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            return static_cast<float>(v) * (1.0f / 32768.0f);
        }
        case SampleFormat::int32: {
            std::int32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(static_cast<double>(v) / 2147483648.0);
        }
        case SampleFormat::int24: {
            std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                       static_cast<std::uint32_t>(p[1]) << 16 |
                                                       static_cast<std::uint32_t>(p[2]) << 24) >>
                             8;
            return static_cast<float>(v) * (1.0f / 8388608.0f);
        }
        }
        return 0;
    }
};

} // namespace tandro::platform

namespace tandro::platform {

/// The voice of a buffer as mono floats: the first channel of three or more, the mean of two, the one of one.
inline std::vector<float> voiceSamples(const AudioBuffer& buffer) {
    std::vector<float> out(buffer.frames);
    const std::uint32_t channels = buffer.format.channels;
    for (std::uint32_t i = 0; i < buffer.frames; ++i) {
        out[i] = channels == 2 ? 0.5f * (buffer.sample(i, 0) + buffer.sample(i, 1)) : buffer.sample(i, 0);
    }
    return out;
}

} // namespace tandro::platform

/*
 * Converts audio in two stages joined by a per-channel store of float samples. convert() maps
 * input channels to output channels, resamples if the rates differ, and appends to the store; it
 * then writes out as many frames as every channel can supply. The rest stays for the next call, so
 * one converter must see the buffers of one stream in order.
 */
#include "TandroVoice/speech/audio_converter.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace tandro::voice {

using platform::AudioBuffer;
using platform::AudioFormat;
using platform::SampleFormat;

namespace {

// Integer formats are clamped to the range -1 to 1, while float formats keep the value as it is:
// 1.5 becomes 32767 in int16 but stays 1.5 in float32.
void writeSample(AudioBuffer& out, std::uint32_t frame, std::uint32_t channel, float value) {
    const std::size_t width = platform::bytesPerSample(out.format.sample);
    std::size_t plane = 0;
    std::size_t index = frame;
    if (out.format.interleaved) {
        // Interleaved samples share plane 0: frame 3, channel 1 of a stereo buffer is sample 7.
        index = static_cast<std::size_t>(frame) * out.format.channels + channel;
    } else {
        plane = channel;
    }
    std::uint8_t* p = out.planes[plane].data() + index * width;
    const float clamped = std::fmax(-1.0f, std::fmin(1.0f, value));
    switch (out.format.sample) {
    case SampleFormat::float32:
        std::memcpy(p, &value, 4);
        break;
    case SampleFormat::float64: {
        const double v = value;
        std::memcpy(p, &v, 8);
        break;
    }
    case SampleFormat::int16: {
        const auto v = static_cast<std::int16_t>(std::lrint(clamped * 32767.0f));
        std::memcpy(p, &v, 2);
        break;
    }
    case SampleFormat::int32: {
        const auto v = static_cast<std::int32_t>(std::llrint(static_cast<double>(clamped) * 2147483647.0));
        std::memcpy(p, &v, 4);
        break;
    }
    case SampleFormat::int24: {
        const auto v = static_cast<std::int32_t>(std::lrint(clamped * 8388607.0f));
        // Three bytes, lowest first; the shifts keep the sign in the top byte.
        p[0] = static_cast<std::uint8_t>(v & 0xff);
        p[1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
        p[2] = static_cast<std::uint8_t>((v >> 16) & 0xff);
        break;
    }
    }
}

} // namespace

// `frames` starts at 0, and the capacity shows only in the plane sizes, so callers must pass the
// same capacity on to convert().
AudioBuffer makeBuffer(const AudioFormat& format, std::uint32_t capacity) {
    AudioBuffer b;
    b.format = format;
    b.frames = 0;
    const std::size_t width = platform::bytesPerSample(format.sample);
    if (format.interleaved) {
        b.planes.emplace_back(static_cast<std::size_t>(capacity) * format.channels * width);
    } else {
        for (std::uint32_t c = 0; c < format.channels; ++c) {
            b.planes.emplace_back(static_cast<std::size_t>(capacity) * width);
        }
    }
    return b;
}

std::unique_ptr<AudioConverter> AudioConverter::make(const AudioFormat& from, const AudioFormat& to) {
    if (from.channels == 0 || to.channels == 0 || !(from.rate > 0) || !(to.rate > 0)) {
        return nullptr;
    }
    std::unique_ptr<AudioConverter> converter(new AudioConverter(from, to));
    converter->carry_.resize(to.channels);
    // Each output channel needs its own resampler, since each keeps the history of one signal.
    // With equal rates the list stays empty, which convert() takes as a plain copy.
    if (from.rate != to.rate) {
        for (std::uint32_t c = 0; c < to.channels; ++c) {
            auto resampler = platform::makeSoxrResampler(from.rate, to.rate);
            if (!resampler) {
                return nullptr;
            }
            converter->resamplers_.push_back(std::move(resampler));
        }
    }
    return converter;
}

std::optional<std::uint32_t> AudioConverter::outputCapacity(double fromRate, double toRate,
                                                            std::uint32_t frames) {
    // For 480 frames from 48000 to 16000 this gives 160 + 16 = 176. The range check must precede
    // the cast, which is undefined for values that do not fit.
    const double capacity = std::ceil(toRate / fromRate * static_cast<double>(frames)) + 16;
    if (!std::isfinite(capacity) || capacity < 0 ||
        capacity > static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(capacity);
}

bool AudioConverter::convert(const AudioBuffer& in, AudioBuffer& out, std::uint32_t capacity) {
    if (in.format != from_ || out.format != to_) {
        return false;
    }
    const std::uint32_t inChannels = from_.channels;
    for (std::uint32_t c = 0; c < to_.channels; ++c) {
        std::vector<float> source(in.frames);
        for (std::uint32_t i = 0; i < in.frames; ++i) {
            if (to_.channels == 1 && inChannels > 1 && downmix) {
                float sum = 0;
                for (std::uint32_t k = 0; k < inChannels; ++k) {
                    sum += in.sample(i, k);
                }
                source[i] = sum / static_cast<float>(inChannels);
            } else {
                // Channels beyond the input's last repeat it: mono fills every output channel, and
                // stereo into four gives 0, 1, 1, 1.
                source[i] = in.sample(i, std::min(c, inChannels - 1));
            }
        }
        if (resamplers_.empty()) {
            carry_[c].insert(carry_[c].end(), source.begin(), source.end());
        } else {
            try {
                resamplers_[c]->process(source, carry_[c]);
            } catch (const std::exception&) {
                return false;
            }
        }
    }
    // The shortest store sets the count, so the channels stay aligned: with 160 samples stored and
    // a capacity of 176, 160 frames go out.
    std::uint32_t frames = capacity;
    for (const auto& channel : carry_) {
        frames = std::min<std::uint32_t>(frames, static_cast<std::uint32_t>(channel.size()));
    }
    for (std::uint32_t c = 0; c < to_.channels; ++c) {
        for (std::uint32_t i = 0; i < frames; ++i) {
            writeSample(out, i, c, carry_[c][i]);
        }
        // Removes just what was written; any remainder leads the next call's output.
        carry_[c].erase(carry_[c].begin(), carry_[c].begin() + frames);
    }
    out.frames = frames;
    return true;
}

} // namespace tandro::voice

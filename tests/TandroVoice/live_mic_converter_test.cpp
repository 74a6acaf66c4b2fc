/*
 * Feeds microphone buffers of several rates, channel counts and sample formats through the
 * converter and checks the 16 kHz mono blocks that come out. `blocks` returns full blocks of 1600
 * samples and keeps the remainder in `carry`, which the next call continues from, so the order of
 * calls on one converter matters. The `MicChannel` tests cover the step of picking a channel and
 * scaling its samples to floats.
 */
#include "TandroVoice/audio/live_mic_converter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace tandro::voice {
namespace {

using platform::AudioBuffer;
using platform::SampleFormat;

std::vector<float> tone(std::size_t n, double rate, double hz = 440, float amp = 0.5f) {
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] =
            amp * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    }
    return out;
}

// Builds a single plane with the channels interleaved. The frame count is a whole division, so
// callers pass a multiple of `channels`.
AudioBuffer interleavedInt16(const std::vector<std::int16_t>& samples, std::uint32_t channels, double rate) {
    AudioBuffer b;
    b.format = {SampleFormat::int16, rate, channels, true};
    b.frames = static_cast<std::uint32_t>(samples.size() / channels);
    b.planes.emplace_back(samples.size() * 2);
    // An empty vector may return a null `data()`, which must not be handed to `memcpy`.
    if (!samples.empty()) {
        std::memcpy(b.planes[0].data(), samples.data(), b.planes[0].size());
    }
    return b;
}

TEST(LiveMicConverter, SixteenKilohertzMonoPassesThroughInBlocks) {
    LiveMicConverter c;
    const auto samples = tone(4000, 16000);
    const auto blocks = c.blocks(AudioBuffer::fromFloats(samples, 16000));
    // 4000 samples are two blocks of 1600 with 800 carried over.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(c.carry().size(), 800u);
    // Exact equality holds because input already at 16 kHz is not filtered; resampled audio could
    // only be compared within a tolerance.
    EXPECT_EQ(blocks[1][0], samples[1600]);
}

TEST(LiveMicConverter, SmallBuffersGatherIntoBlocks) {
    LiveMicConverter c;
    std::size_t total = 0;
    std::size_t blocksSeen = 0;
    std::size_t firstBlockAt = 0;
    for (int i = 0; i < 40; ++i) {
        const auto blocks = c.blocks(AudioBuffer::fromFloats(tone(480, 48000), 48000));
        total += 480;
        for (const auto& b : blocks) {
            EXPECT_EQ(b.size(), 1600u);
        }
        if (blocksSeen == 0 && !blocks.empty()) {
            firstBlockAt = total;
        }
        blocksSeen += blocks.size();
        EXPECT_LT(c.carry().size(), 1600u);
    }
    // 40 × 10 ms at 48 kHz is 0.4 s: about four blocks, minus the filter's delay.
    EXPECT_GE(blocksSeen, 3u);
    EXPECT_LE(blocksSeen, 4u);
    // 1600 samples at 16 kHz last 0.1 s, which takes 4800 input samples at 48 kHz.
    EXPECT_GE(firstBlockAt, 4800u) << "no block before 1600 converted samples";
}

TEST(LiveMicConverter, ResamplingKeepsTheTone) {
    LiveMicConverter c;
    std::vector<float> all;
    for (int i = 0; i < 20; ++i) {
        // 4410 samples at 44.1 kHz are 0.1 s, exactly 44 cycles of 440 Hz, so the repeated buffers
        // join without a jump in phase that would disturb the measured level.
        for (auto& b : c.blocks(AudioBuffer::fromFloats(tone(4410, 44100, 440, 0.5f), 44100))) {
            all.insert(all.end(), b.begin(), b.end());
        }
    }
    // Two seconds go in, about 32000 samples after conversion. The assertion also protects the
    // loop below, which reads up to index 15999.
    ASSERT_GE(all.size(), 16000u);
    // The level of a steady 0.5 sine, away from the start.
    double sum = 0;
    for (std::size_t i = 4000; i < 16000; ++i) {
        sum += all[i] * all[i];
    }
    // The RMS of a sine is its amplitude divided by √2, here about 0.354. The 12000 samples span
    // 0.75 s, or 330 whole cycles, so no partial cycle skews the sum.
    EXPECT_NEAR(std::sqrt(sum / 12000), 0.5 / std::sqrt(2), 0.01);
}

TEST(LiveMicConverter, StereoIsMixedAndFourChannelsGiveTheFirst) {
    LiveMicConverter stereo;
    std::vector<float> lr;
    for (int i = 0; i < 1600; ++i) {
        lr.push_back(0.2f);
        lr.push_back(0.6f);
    }
    auto blocks = stereo.blocks(AudioBuffer::fromFloats(lr, 16000, 2));
    ASSERT_EQ(blocks.size(), 1u);
    // Two channels are averaged: (0.2 + 0.6) / 2 = 0.4.
    EXPECT_FLOAT_EQ(blocks[0][5], 0.4f);

    LiveMicConverter four;
    std::vector<float> quad;
    for (int i = 0; i < 1600; ++i) {
        // The other three channels are much louder, so any mixing would show: an average would
        // give 0.7 instead of 0.1.
        quad.insert(quad.end(), {0.1f, 0.9f, 0.9f, 0.9f});
    }
    blocks = four.blocks(AudioBuffer::fromFloats(quad, 16000, 4));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FLOAT_EQ(blocks[0][5], 0.1f);
}

TEST(LiveMicConverter, FormatChangeKeepsTheCarry) {
    LiveMicConverter c;
    c.blocks(AudioBuffer::fromFloats(tone(1000, 16000), 16000));
    EXPECT_EQ(c.carry().size(), 1000u);
    c.blocks(AudioBuffer::fromFloats(tone(480, 48000), 48000));
    // The new buffer adds at most about 160 samples to the 1000, still short of a block, so a
    // smaller carry would mean that the rate change had dropped audio.
    EXPECT_GE(c.carry().size(), 1000u);
    EXPECT_TRUE(c.blocks(AudioBuffer{}).empty());
}

TEST(MicChannel, FirstChannelOfInterleavedInt16) {
    // Eight values in four channels make two frames, whose first channel holds 16384 and -32768.
    // Divided by 32768 they become 0.5 and -1.0.
    const auto buffer = interleavedInt16({16384, 1, 2, 3, -32768, 4, 5, 6}, 4, 48000);
    const auto first = MicChannel::firstChannel(buffer);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frames, 2u);
    EXPECT_EQ(first->format, (platform::AudioFormat{SampleFormat::float32, 48000, 1, false}));
    EXPECT_FLOAT_EQ(first->sample(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(first->sample(1, 0), -1.0f);

    auto empty = interleavedInt16({}, 4, 48000);
    // The plane has room for one frame of four 16-bit samples while `frames` stays 0, so storage
    // size and valid length disagree on purpose.
    empty.planes[0].resize(8);
    const auto none = MicChannel::firstChannel(empty);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->frames, 0u);
    EXPECT_EQ(none->planes[0].size(), sizeof(float)) << "capacity of one frame";

    const auto two = interleavedInt16({1, 2}, 2, 48000);
    // Stereo keeps both channels for the later mix, while the four-channel buffer is cut down to
    // its first.
    EXPECT_EQ(MicChannel::voice(two).format.channels, 2u);
    EXPECT_EQ(MicChannel::voice(buffer).format.channels, 1u);
}

TEST(MicChannel, SampleFormatsScale) {
    platform::AudioBuffer b;
    b.format = {SampleFormat::int32, 16000, 1, true};
    b.frames = 1;
    // 2^30 is half of the 32-bit full scale of 2^31.
    const std::int32_t v = 1 << 30;
    b.planes.emplace_back(4);
    std::memcpy(b.planes[0].data(), &v, 4);
    EXPECT_FLOAT_EQ(MicChannel::firstChannel(b)->sample(0, 0), 0.5f);
    b.format.sample = SampleFormat::int24;
    // Little-endian bytes give 0xC00000, which is -4194304 once the sign is extended; divided by
    // 8388608 that is -0.5. Without the sign extension the result would be positive.
    b.planes[0] = {0x00, 0x00, 0xC0};
    EXPECT_FLOAT_EQ(MicChannel::firstChannel(b)->sample(0, 0), -0.5f);
    b.format.sample = SampleFormat::float64;
    const double d = 0.25;
    // The plane shrank to three bytes for the 24-bit case and must grow to eight before a double
    // is copied in.
    b.planes[0].resize(8);
    std::memcpy(b.planes[0].data(), &d, 8);
    EXPECT_FLOAT_EQ(MicChannel::firstChannel(b)->sample(0, 0), 0.25f);
}

} // namespace
} // namespace tandro::voice

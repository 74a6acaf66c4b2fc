/*
 * Runs captured audio and queued playback through the microphone tap on a test clock and checks
 * the blocks handed to the sink. Each block carries its PCM, its own level and the far-end levels
 * heard around its capture time. `queued` lays playback on a timeline, `process` looks back along
 * it, and `outputLevel` reads it for the present moment, so advancing the clock between calls
 * decides what each one sees.
 */
#include "TandroVoice/audio/live_mic_tap.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"

#include <gtest/gtest.h>

namespace tandro::voice {
namespace {

using platform::AudioBuffer;

struct TapTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    // Members are built in the order of declaration, so `sink` has to stand above the scope that
    // takes it.
    log::ScopedSink scoped{sink};
    LiveMicTap tap;
    std::vector<LiveMicBlock> blocks;

    TapTest() {
        tap.setSink([this](const LiveMicBlock& b) { blocks.push_back(b); });
    }
    // All samples share one value, so the expected RMS is simply that value.
    void capture(std::size_t frames, float value = 0.1f, double rate = 16000, std::uint32_t channels = 1) {
        tap.process(AudioBuffer::fromFloats(std::vector<float>(frames * channels, value), rate, channels),
                    world.now());
    }
};

TEST_F(TapTest, BlocksCarryTheirLevelAndTime) {
    capture(1000);
    EXPECT_TRUE(blocks.empty());
    capture(3400);
    ASSERT_EQ(blocks.size(), 2u) << "4400 samples: two blocks, 1200 carried";
    // 1600 samples of 16 bits take 3200 bytes.
    EXPECT_EQ(blocks[0].pcm.size(), 3200u);
    EXPECT_NEAR(blocks[0].rms, 0.1f, 1e-4);
    EXPECT_EQ(blocks[0].farRMS, 0);
    EXPECT_EQ(blocks[0].farMean, 0);
    EXPECT_EQ(blocks[0].at, world.now());
    // Blocks cut from the same buffer share its time; the second is not moved on by 100 ms.
    EXPECT_EQ(blocks[1].at, blocks[0].at);
}

TEST_F(TapTest, FormatIsLoggedOnceUntilReset) {
    capture(100, 0.1f, 48000, 4);
    capture(100, 0.1f, 48000, 4);
    EXPECT_EQ(sink->messages(),
              (std::vector<std::string>{"[live] mic tap: 4 ch, 48000 Hz (the voice is the first channel)"}));
    tap.reset();
    // After the reset the format is logged again. The note about the first channel is absent for
    // mono.
    capture(100);
    EXPECT_EQ(sink->messages().back(), "[live] mic tap: 1 ch, 16000 Hz");
}

TEST_F(TapTest, FarEndLevelsFollowQueuedPlayback) {
    tap.queued(std::vector<float>(2400, 0.2f), 24000); // heard from now to now + 0.1 s
    world.advance(rt::secs(0.2));
    capture(1600);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NEAR(blocks[0].farRMS, 0.2f, 1e-4);
    // The mean window (t - 0.13 .. t - 0.03) overlaps the playback for 0.03 s of 0.1 s.
    EXPECT_NEAR(blocks[0].farMean, 0.2f * std::sqrt(0.3f), 1e-3);
    tap.setGain(0.5f);
    // The gain also applies to playback queued before it was set: 0.2 × 0.5 = 0.1. The microphone
    // level is left alone.
    capture(1600);
    EXPECT_NEAR(blocks[1].farRMS, 0.1f, 1e-4);
    EXPECT_NEAR(blocks[1].rms, 0.1f, 1e-4);
    world.advance(rt::secs(1.5));
    // The clock stands at 1.7 s and the playback ended at 0.1 s.
    capture(1600);
    EXPECT_EQ(blocks[2].farRMS, 0) << "older than a second: pruned";
}

TEST_F(TapTest, ChunksQueueBehindEachOther) {
    tap.queued(std::vector<float>(2400, 0.1f), 24000);
    tap.queued(std::vector<float>(2400, 0.3f), 24000);
    // Already at time 0 the level reflects the second chunk, which starts 0.1 s later; the first
    // alone would give 5 × 0.1 = 0.5.
    EXPECT_FLOAT_EQ(tap.outputLevel(), 1.0f) << "min(1, 5 × 0.3)";
    world.advance(rt::secs(0.15));
    EXPECT_FLOAT_EQ(tap.outputLevel(), 1.0f) << "the second chunk is heard from 0.1 s to 0.2 s";
    world.advance(rt::secs(0.06));
    EXPECT_EQ(tap.outputLevel(), 0);
    tap.queued(std::vector<float>(2400, 0.1f), 24000);
    // The earlier chunks ended at 0.2 s and the clock is at 0.21 s, so this chunk is heard from
    // now on and not after a backlog.
    EXPECT_NEAR(tap.outputLevel(), 0.5f, 1e-5);
    tap.silence();
    EXPECT_EQ(tap.outputLevel(), 0);
    capture(1600);
    // Silencing removes the playback from the far-end levels too, so later blocks are not compared
    // with audio that was cut off.
    EXPECT_EQ(blocks.back().farRMS, 0);
}

TEST_F(TapTest, WithoutASinkNothingIsDelivered) {
    tap.setSink(nullptr);
    capture(3200);
    EXPECT_TRUE(blocks.empty());
}

} // namespace
} // namespace tandro::voice

/*
 * Checks the bookkeeping behind playback: a timeline of short level slices, a queue that ties
 * markers to the audio before them, and the ducking state. The timeline answers level questions
 * for a span or an instant and is trimmed from its old end. The queue hands out rising ids and
 * releases items as playback reports them. Times are offsets from a fixed instant, so no clock is
 * involved.
 */
#include "TandroVoice/basics/live_mic_block.hpp"
#include "TandroVoice/basics/live_playback_queue.hpp"
#include "TandroVoice/basics/live_playback_timeline.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tandro::voice {
namespace {

const rt::Instant T = rt::Instant(std::chrono::hours(2));

TEST(LivePlaybackTimeline, SlicesOfAChunk) {
    LivePlaybackTimeline t;
    t.add(std::vector<float>(2500, 0.5f), 24000, T);
    // Slices last 0.05 s, or 1200 samples at 24 kHz, so 2500 samples give two full slices and a
    // short one of 100.
    ASSERT_EQ(t.slices.size(), 3u);
    EXPECT_EQ(t.slices[0].end, T + rt::secs(0.05));
    EXPECT_EQ(t.slices[1].end, T + rt::secs(0.05) + rt::secs(0.05));
    EXPECT_NEAR(rt::toSecs(t.slices[2].end - T), 0.1041666, 1e-6);
    EXPECT_FLOAT_EQ(t.slices[2].rms, 0.5f);

    LivePlaybackTimeline small;
    // At 20 Hz a slice of 0.05 s is exactly one sample, the smallest a slice can be.
    small.add(std::vector<float>(10, 0.1f), 20, T);
    ASSERT_EQ(small.slices.size(), 10u);
    EXPECT_EQ(small.slices[9].end - small.slices[9].start, rt::secs(0.05));
    small.add({}, 20, T);
    EXPECT_EQ(small.slices.size(), 10u);
}

TEST(LivePlaybackTimeline, Windows) {
    LivePlaybackTimeline empty;
    EXPECT_EQ(empty.peak(T, T + rt::secs(1)), 0);
    EXPECT_EQ(empty.mean(T, T + rt::secs(1)), 0);
    EXPECT_EQ(empty.rms(T), 0);

    LivePlaybackTimeline t;
    t.add(std::vector<float>(1200, 0.2f), 24000, T); // one slice, T .. T+0.05
    EXPECT_EQ(t.peak(T + rt::secs(0.05), T + rt::secs(0.1)), 0) << "touching the end only";
    EXPECT_NEAR(t.peak(T - rt::secs(0.01), T + rt::secs(0.01)), 0.2f, 1e-5);
    // Silence in the window counts towards the mean: √(0.2² × 0.05 / 0.1) = √0.02.
    EXPECT_NEAR(t.mean(T, T + rt::secs(0.1)), std::sqrt(0.02), 1e-5);
    // Empty and reversed windows return 0, so no division by a zero or negative length takes
    // place.
    EXPECT_EQ(t.mean(T, T), 0);
    EXPECT_EQ(t.mean(T + rt::secs(1), T), 0);
    EXPECT_NEAR(t.rms(T), 0.2f, 1e-5);
    // A slice includes its start and excludes its end, so neighbouring slices never both cover the
    // same instant.
    EXPECT_EQ(t.rms(T + rt::secs(0.05)), 0);
}

TEST(LivePlaybackTimeline, Prune) {
    LivePlaybackTimeline t;
    t.add(std::vector<float>(2400, 0.2f), 24000, T);
    t.prune(T + rt::secs(0.01));
    EXPECT_EQ(t.slices.size(), 2u);
    t.prune(T + rt::secs(0.05));
    EXPECT_EQ(t.slices.size(), 2u) << "the first slice ends exactly then";
    t.prune(T + rt::secs(0.06));
    EXPECT_EQ(t.slices.size(), 1u);
    t.prune(T + rt::secs(5));
    EXPECT_TRUE(t.slices.empty());
}

TEST(LivePlaybackQueue, MarksWaitForTheirAudio) {
    LivePlaybackQueue q;
    EXPECT_EQ(q.audio("a"), 1);
    EXPECT_EQ(q.audio("b"), 2);
    // Audio is still waiting, so the marker is queued behind it and nothing is released yet.
    EXPECT_TRUE(q.marker("m").empty());
    EXPECT_EQ(q.audio(""), 3);
    EXPECT_EQ(q.pendingAudio(), 3u);
    // Reporting id 2 also releases the earlier item 1 and the marker right behind 2, but stops
    // before audio 3.
    EXPECT_EQ(q.played(2), (std::vector<std::string>{"a", "b", "m"}));
    EXPECT_EQ(q.played(3), (std::vector<std::string>{""}));
    EXPECT_TRUE(q.played(7).empty());
    EXPECT_TRUE(q.isEmpty());
    // With nothing pending, a marker comes straight back and is not stored.
    EXPECT_EQ(q.marker("x"), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(q.isEmpty());
    q.items.clear();
    EXPECT_EQ(q.audio("c"), 4) << "ids never go down";
}

TEST(LiveDuck, DipsAndLifts) {
    LiveDuck d;
    d.step(true, true, 100);
    EXPECT_TRUE(d.ducked);
    // The quiet count needs 700 ms to lift the duck: six steps of 100 ms keep it, and the seventh
    // ends it.
    for (int i = 0; i < 6; ++i) {
        d.step(false, true, 100);
    }
    EXPECT_TRUE(d.ducked);
    d.step(true, true, 100);
    for (int i = 0; i < 6; ++i) {
        d.step(false, true, 100);
    }
    EXPECT_TRUE(d.ducked) << "speech started the quiet count again";
    d.step(false, true, 100);
    EXPECT_FALSE(d.ducked);
    d.step(true, true, 100);
    // A false second argument resets the whole state at once, even though speech continues.
    d.step(true, false, 100);
    EXPECT_EQ(d, LiveDuck{});
    d.step(true, true, 50);
    EXPECT_FALSE(d.ducked);
    // 50 ms of speech is too short to duck, and a quiet step clears it, so scattered short sounds
    // do not add up.
    d.step(false, true, 50);
    EXPECT_EQ(d.speechMs, 0);
}

TEST(LiveMicBlock, FarMeanDefaultsToFarRMS) {
    const LiveMicBlock b({}, 0.1f, 0.3f, std::nullopt, T);
    EXPECT_EQ(b.farMean, 0.3f);
    EXPECT_EQ(LiveMicBlock({}, 0.1f, 0.3f, 0.2f, T).farMean, 0.2f);
}

} // namespace
} // namespace tandro::voice

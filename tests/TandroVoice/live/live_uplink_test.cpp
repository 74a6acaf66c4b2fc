/*
 * Exercises the queue that numbers microphone blocks and releases them within a budget of bytes in
 * flight. stamp gives a block its number, enqueue makes it wait, take hands over what fits and
 * charges its cost, and written gives that budget back. Skipped blocks use up numbers too, so a
 * gap in the audio stays visible.
 */
#include "TandroVoice/live/live_uplink.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::voice;

namespace {

LiveUplinkFrame frame(LiveUplink& up, std::size_t pcmBytes = 3200) {
    return up.stamp(Bytes(pcmBytes, 0), 0, rt::Instant{});
}

} // namespace

TEST(LiveUplink, TrimsTheOldestBeyondCapacity) {
    LiveUplink up;
    std::vector<LiveUplinkFrame> frames;
    for (int i = 0; i < 301; ++i) {
        frames.push_back(frame(up));
    }
    // 301 frames meet a capacity of 300, so frame 0 goes and frame 1 becomes the front.
    up.enqueue(frames);
    EXPECT_EQ(up.waiting.size(), 300u);
    EXPECT_EQ(up.waiting.front().seq, 1u);
    EXPECT_EQ(up.waiting.back().seq, 300u);
    EXPECT_EQ(up.overflow, 1);
    EXPECT_EQ(up.maxWaiting, 300);
}

TEST(LiveUplink, TakesInOrderWithinTheInFlightBudget) {
    LiveUplink up;
    up.enqueue({frame(up), frame(up)});
    const LiveUplink before = up;
    EXPECT_TRUE(up.take(false).empty());
    EXPECT_EQ(up, before);

    struct Row {
        std::int64_t inFlight;
        std::size_t taken;
    };
    // A frame costs 3200 bytes of PCM plus a 10-byte header. 60990 + 3210 = 64200 just fits and
    // leaves no room for the second; one byte more lets none through.
    for (const Row row : {Row{60990, 1}, Row{60991, 0}, Row{0, 2}}) {
        LiveUplink u = before;
        u.inFlightBytes = row.inFlight;
        EXPECT_EQ(u.take(true).size(), row.taken) << row.inFlight;
        EXPECT_EQ(u.sentBlocks, static_cast<std::int64_t>(row.taken));
    }

    LiveUplink big;
    // A frame bigger than the whole budget still goes when nothing is in flight, or it would block
    // the queue for good.
    big.enqueue({frame(big, 70000), frame(big)});
    const auto first = big.take(true);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(big.inFlightBytes, 70010);
    EXPECT_TRUE(big.take(true).empty());
    // Confirming more than is in flight stops at 0; a negative count would widen the budget.
    big.written(80000);
    EXPECT_EQ(big.inFlightBytes, 0);
    EXPECT_EQ(big.take(true).size(), 1u);
}

TEST(LiveUplink, NumbersWrapAndSkipsLeaveGaps) {
    LiveUplink up;
    up.nextSeq = 4294967295u;
    const auto last = frame(up);
    EXPECT_EQ(last.seq, 4294967295u);
    EXPECT_EQ(last.captureSample, 4294965696u); // 4294967295 × 1600 modulo 2^32
    EXPECT_EQ(up.nextSeq, 0u);

    up.skip(0);
    up.skip(-3);
    EXPECT_EQ(up.nextSeq, 0u);
    EXPECT_EQ(up.skippedBlocks, 0);
    up.skip(2);
    EXPECT_EQ(up.nextSeq, 2u);
    EXPECT_EQ(up.skippedBlocks, 2);
    EXPECT_EQ(frame(up).captureSample, 3200u);
}

TEST(LiveUplink, DropsAndClearsKeepTheCounters) {
    LiveUplink up;
    up.enqueue({frame(up), frame(up)});
    up.take(true);
    up.enqueue({frame(up)});
    // The bytes in flight are forgotten with the line, so the next one starts with a full budget;
    // the unsent block keeps waiting.
    up.lineDropped();
    EXPECT_EQ(up.inFlightBytes, 0);
    EXPECT_EQ(up.waiting.size(), 1u);
    up.clearWaiting();
    EXPECT_TRUE(up.waiting.empty());
    EXPECT_EQ(up.sentBlocks, 2);
    EXPECT_EQ(up.maxWaiting, 2);
    EXPECT_EQ(LiveUplink::cost(frame(up).dropMarker()), 10);
}

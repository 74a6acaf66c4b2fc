/*
 * Checks the buffer that keeps early microphone audio until the conversation's own microphone
 * takes over, and the small queue for push-to-talk keys pressed in advance. Blocks pushed in are
 * stored, or passed on once a sink is set, until `stepAside` closes the buffer and records how the
 * handover went. The observer is called through the main queue, so tests must run the world before
 * looking for its effect. The first handover is final, and later calls and blocks change nothing.
 */
#include "TandroVoice/audio/live_preroll.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"

#include <gtest/gtest.h>

namespace tandro::voice {
namespace {

struct PrerollTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped{sink};
    LivePreroll preroll;
};

Bytes block(std::uint8_t n) {
    return Bytes(3200, n);
}

TEST_F(PrerollTest, KeepsTheNewest300Blocks) {
    for (int i = 0; i < 301; ++i) {
        // The fill value runs from 1 to 250 and is never 0, because an all-zero block would be
        // counted as deaf and not stored.
        preroll.push(block(static_cast<std::uint8_t>(i % 250 + 1)));
    }
    EXPECT_EQ(preroll.blockCount(), 301u);
    const auto kept = preroll.pending();
    ASSERT_EQ(kept.size(), 300u);
    // The first block, filled with 1, was dropped as the 301st arrived. The block count still
    // includes it.
    EXPECT_EQ(kept.front()[0], 2);
}

TEST_F(PrerollTest, ZeroBlocksAreDeafAndEmptyBlocksCount) {
    preroll.push(Bytes(3200, 0));
    EXPECT_EQ(preroll.deafened(), 1u);
    EXPECT_EQ(preroll.blockCount(), 0u);
    EXPECT_TRUE(preroll.pending().empty());
    // An empty block has no samples that could be silent, so it counts as a normal block and not
    // as deaf.
    preroll.push(Bytes{});
    EXPECT_EQ(preroll.blockCount(), 1u);
}

TEST_F(PrerollTest, BuffersAreConvertedIntoBlocks) {
    preroll.push(platform::AudioBuffer::fromFloats(std::vector<float>(4000, 0.25f), 16000));
    const auto kept = preroll.pending();
    // 4000 samples give two blocks of 1600; the other 800 are not yet a block and do not appear.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].size(), 3200u);
    const float quarter[] = {0.25f};
    EXPECT_EQ(Bytes(kept[0].begin(), kept[0].begin() + 2), LiveWire::pcm16(quarter));
}

TEST_F(PrerollTest, SinkTakesBlocksInstead) {
    std::vector<Bytes> got;
    preroll.setSink([&](const Bytes& b) { got.push_back(b); });
    preroll.push(block(7));
    EXPECT_EQ(got.size(), 1u);
    // A block goes either to the sink or into the store, not both, so it cannot be sent twice.
    EXPECT_TRUE(preroll.pending().empty());
}

TEST_F(PrerollTest, OverlapHandover) {
    std::vector<LivePreroll::Handover> seen;
    preroll.onStepAside = [&](LivePreroll::Handover h) { seen.push_back(h); };
    preroll.push(block(1));
    world.advance(rt::secs(0.25));
    preroll.stepAside(LivePreroll::Handover::overlap);
    EXPECT_FALSE(preroll.isOpen());
    EXPECT_EQ(preroll.handover(), LivePreroll::Handover::overlap);
    // The gap runs from the last pushed block to the handover, here the 0.25 s the clock was
    // moved.
    EXPECT_DOUBLE_EQ(*preroll.spliceGapMs(), 250.0);
    EXPECT_TRUE(preroll.pending().empty());
    EXPECT_TRUE(sink->contains("[live] wake ear handed over (overlap, 1 blocks of preroll, last one 250 ms "
                               "before tandro's own mic)"));
    EXPECT_TRUE(seen.empty()) << "the observer runs later, on the main queue";
    world.runUntilIdle();
    EXPECT_EQ(seen, std::vector<LivePreroll::Handover>{LivePreroll::Handover::overlap});

    // The second handover, with another reason, and the block after it must leave the reason, the
    // count, the observer and the log as they were.
    preroll.stepAside(LivePreroll::Handover::ended);
    preroll.push(block(2));
    world.runUntilIdle();
    EXPECT_EQ(preroll.handover(), LivePreroll::Handover::overlap);
    EXPECT_EQ(preroll.blockCount(), 1u);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(sink->messages().size(), 1u);
}

TEST_F(PrerollTest, OtherHandovers) {
    preroll.stepAside(LivePreroll::Handover::sequential);
    // A sequential handover reports a gap of 0 even with no block pushed, whereas an ended
    // conversation has no gap value at all.
    EXPECT_EQ(preroll.spliceGapMs(), 0.0);
    EXPECT_TRUE(sink->contains(
        "[live] wake ear stepped aside before tandro's own mic started (0 blocks of preroll)"));
    LivePreroll ended;
    ended.push(block(3));
    ended.stepAside(LivePreroll::Handover::ended);
    EXPECT_FALSE(ended.spliceGapMs());
    EXPECT_TRUE(sink->contains("[live] preroll closed: the conversation ended (1 blocks)"));
}

TEST(PendingPushToTalk, Drains) {
    using Key = PendingPushToTalk::Key;
    PendingPushToTalk p;
    // A release with no press before it is refused and not stored, so a drain cannot start with a
    // release.
    EXPECT_FALSE(p.release(true));
    EXPECT_TRUE(p.isEmpty());
    p.press();
    EXPECT_TRUE(p.release(false));
    // Keys come out in the order they happened, and the release keeps the flag it was given.
    // Draining also empties the queue.
    EXPECT_EQ(p.drain(), (std::vector<Key>{{true, true}, {false, false}}));
    EXPECT_TRUE(p.isEmpty());
    p.press();
    EXPECT_EQ(p.drain(), (std::vector<Key>{{true, true}}));
    p.press();
    p.release(true);
    p.press();
    EXPECT_EQ(p.drain(), (std::vector<Key>{{true, true}})) << "a second press drops the held release";
    EXPECT_TRUE(p.drain().empty());
}

} // namespace
} // namespace tandro::voice

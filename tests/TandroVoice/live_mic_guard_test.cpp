/*
 * Drives the microphone guard block by block and checks which blocks are sent, held back or
 * reported lost while the far end plays. Each `push` takes a block, its level, the far-end level,
 * whether playback is on, whether voice processing is on, and the time. Guarded blocks wait in a
 * pre-roll until enough loud ones open a talk-over, and the recent part is then sent as lead-in.
 * Quiet blocks close it again, and `standDown` hands back what is still held. The guard carries
 * its state from one push to the next, so the order and times of the calls are part of each case.
 */
#include "TandroVoice/guard/live_mic_guard.hpp"

#include <gtest/gtest.h>

namespace tandro::voice {
namespace {

const rt::Instant T0 = rt::Instant(std::chrono::hours(3));

// The single byte serves as the block's identity, so the expected lists below can name blocks by
// number.
Bytes block(int n) {
    return Bytes{static_cast<std::uint8_t>(n)};
}
std::vector<Bytes> blocks(std::initializer_list<int> ns) {
    std::vector<Bytes> out;
    for (int n : ns) {
        out.push_back(block(n));
    }
    return out;
}
// Steps of 100 ms match the length of a block, so the index also counts the blocks since `T0`.
rt::Instant at(int i) {
    return T0 + std::chrono::milliseconds(100) * i;
}

TEST(LiveMicGuard, IdleSendsEverything) {
    LiveMicGuard g;
    const auto step = g.push(block(1), 0.5f, 0, false, true, at(0));
    EXPECT_EQ(step, (LiveMicGuard::Step{blocks({1}), false, false, {}}));
    EXPECT_FALSE(g.guarding);
    EXPECT_TRUE(g.standDown().empty());
}

// With voice processing off, no level opens the guard: even 0.9 is not loud, and the block is lost
// at once instead of waiting in the pre-roll.
TEST(LiveMicGuard, WithoutVoiceProcessingEveryGuardedBlockIsLost) {
    LiveMicGuard g;
    for (int i = 0; i < 3; ++i) {
        const auto step = g.push(block(i), 0.9f, 0.1f, true, false, at(i));
        EXPECT_TRUE(step.send.empty());
        EXPECT_EQ(step.lost, blocks({i}));
        EXPECT_FALSE(step.loud);
    }
    EXPECT_EQ(g.held, 3);
    // Still within the tail (0.3 s after the last playing block): lost.
    EXPECT_EQ(g.push(block(9), 0.9f, 0, false, false, at(5)).lost, blocks({9}));
    // Exactly 0.4 s after the last playing block: no longer guarded.
    const auto open = g.push(block(10), 0.9f, 0, false, false, at(6));
    EXPECT_EQ(open.send, blocks({10}));
    EXPECT_TRUE(open.lost.empty());
    EXPECT_FALSE(g.guarding);
}

TEST(LiveMicGuard, Threshold) {
    LiveMicGuard g;
    g.push(block(0), 0, 0.01f, true, true, at(0));
    // The echo expected from a far level of 0.01 is below the floor, so the threshold stays at
    // 0.03.
    EXPECT_FLOAT_EQ(g.threshold(), 0.03f);
    g.push(block(1), 0, 0.1f, true, true, at(1));
    EXPECT_GT(g.threshold(), 0.03f);
    g.push(block(2), 0, 0.0f, true, true, at(2));
    // The level rises to 0.1 at once with the second block but decays by half with the silent
    // third, which covers echo that arrives after the playback has gone quiet.
    EXPECT_FLOAT_EQ(g.echoLevel, 0.05f) << "the far level halves each block";
}

TEST(LiveMicGuard, ThreeLoudBlocksOpenWithLeadIn) {
    LiveMicGuard g;
    // Quiet, guarded blocks fill the pre-roll (far end silent: threshold at the floor, nothing learned).
    for (int i = 0; i < 5; ++i) {
        const auto step = g.push(block(i), 0.0f, 0, true, true, at(i));
        EXPECT_TRUE(step.send.empty());
        EXPECT_TRUE(step.lost.empty());
    }
    // 0.05 is above the floor of 0.03, so it is loud, but it takes three such blocks to open; the
    // stronger 0.07 used further down needs two.
    EXPECT_EQ(g.push(block(5), 0.05f, 0, true, true, at(5)).loud, true);
    EXPECT_FALSE(g.talkingOver);
    g.push(block(6), 0.05f, 0, true, true, at(6));
    const auto step = g.push(block(7), 0.05f, 0, true, true, at(7));
    EXPECT_TRUE(step.opened);
    EXPECT_TRUE(step.loud);
    // recent = [q q q L L L] (6 entries), pre-roll holds blocks 0..7; first loud at recent[3] -> block 5.
    EXPECT_EQ(step.send, blocks({3, 4, 5, 6, 7}));
    EXPECT_EQ(step.lost, blocks({0, 1, 2}));
    EXPECT_TRUE(g.talkingOver);
    // Blocks 0 to 6 were held back when they arrived. The count is not lowered when some of them
    // are sent later.
    EXPECT_EQ(g.held, 7) << "the opening block is not held";
}

TEST(LiveMicGuard, TrimmedBlocksComeFirstInLost) {
    LiveMicGuard g;
    for (int i = 0; i < 8; ++i) {
        g.push(block(i), 0.0f, 0, true, true, at(i));
    }
    const auto trimmed = g.push(block(8), 0.0f, 0, true, true, at(8));
    // The pre-roll keeps eight blocks, so the ninth pushes out the oldest.
    EXPECT_EQ(trimmed.lost, blocks({0}));
    g.push(block(9), 0.05f, 0, true, true, at(9));
    g.push(block(10), 0.05f, 0, true, true, at(10));
    const auto open = g.push(block(11), 0.05f, 0, true, true, at(11));
    ASSERT_TRUE(open.opened);
    // Pushes 9 and 10 drop blocks 1 and 2, and this one drops 3. The first loud block is 9, so
    // sending starts at 7 and leaves 4, 5 and 6 behind as well. Reporting 3 first keeps the lost
    // blocks in order of capture.
    EXPECT_EQ(open.lost, blocks({3, 4, 5, 6})) << "the block trimmed by this step first";
    EXPECT_EQ(open.send, blocks({7, 8, 9, 10, 11}));
}

TEST(LiveMicGuard, TwoStrongBlocksOpen) {
    LiveMicGuard g;
    g.push(block(0), 0.0f, 0, true, true, at(0));
    EXPECT_FALSE(g.push(block(1), 0.07f, 0, true, true, at(1)).opened);
    const auto step = g.push(block(2), 0.07f, 0, true, true, at(2));
    EXPECT_TRUE(step.opened);
    // Just one block came before the first loud one, so the lead-in is shorter than its usual two.
    EXPECT_EQ(step.send, blocks({0, 1, 2}));
}

// Returns a guard already in a talk-over after pushes at 0 and 100 ms, so callers continue from
// `at(2)`. The first two blocks are both strong, which opens it with no quiet block before them.
LiveMicGuard talkingOver() {
    LiveMicGuard g;
    g.push(block(0), 0.07f, 0, true, true, at(0));
    EXPECT_TRUE(g.push(block(1), 0.07f, 0, true, true, at(1)).opened);
    return g;
}

TEST(LiveMicGuard, ReleaseAfterEightQuietBlocksWhilePlaying) {
    LiveMicGuard g = talkingOver();
    for (int i = 0; i < 7; ++i) {
        const auto step = g.push(block(10 + i), 0.0f, 0, true, true, at(2 + i));
        // Pauses shorter than eight blocks are still sent, so a talk-over is not cut between
        // words.
        EXPECT_EQ(step.send, blocks({10 + i})) << i;
    }
    const auto eighth = g.push(block(17), 0.0f, 0, true, true, at(9));
    EXPECT_TRUE(eighth.send.empty());
    EXPECT_FALSE(g.talkingOver);
    EXPECT_TRUE(g.guarding);
    EXPECT_EQ(g.standDown(), blocks({17})) << "the releasing block is held in the new pre-roll";
}

TEST(LiveMicGuard, AfterPlaybackAQuietBlockReleasesUnlessConfirmed) {
    LiveMicGuard plain = talkingOver();
    // 100 ms after the last playing block the guard is still in its tail. Here one quiet block
    // ends an unconfirmed talk-over, instead of the eight needed during playback.
    EXPECT_TRUE(plain.push(block(5), 0.0f, 0, false, true, at(2)).send.empty());
    EXPECT_FALSE(plain.talkingOver);

    LiveMicGuard confirmed = talkingOver();
    confirmed.confirmed();
    EXPECT_TRUE(confirmed.confirmedTalkOver);
    EXPECT_EQ(confirmed.push(block(5), 0.0f, 0, false, true, at(2)).send, blocks({5}));
    EXPECT_TRUE(confirmed.talkingOver);
}

TEST(LiveMicGuard, ConfirmedNeedsATalkOver) {
    LiveMicGuard g;
    // Confirming with no talk-over open has no effect, so a late or stray confirmation cannot mark
    // the next one in advance.
    g.confirmed();
    EXPECT_FALSE(g.confirmedTalkOver);
}

TEST(LiveMicGuard, StandDownReturnsTheHeldPreRoll) {
    LiveMicGuard g;
    g.push(block(1), 0.0f, 0, true, true, at(0));
    g.push(block(2), 0.0f, 0, true, true, at(1));
    EXPECT_EQ(g.standDown(), blocks({1, 2}));
    EXPECT_FALSE(g.guarding);
    // Standing down empties the pre-roll but leaves the running count alone.
    EXPECT_EQ(g.held, 2);
    // Leaving the tail stands down inside push: the pre-roll comes back as lost.
    g.push(block(3), 0.0f, 0, true, true, at(2));
    // This is 0.5 s after the last playing block, beyond the 0.4 s tail. The held block 3 is
    // reported lost, and the new block goes out in the same step.
    const auto step = g.push(block(4), 0.0f, 0, false, true, at(7));
    EXPECT_EQ(step.lost, blocks({3}));
    EXPECT_EQ(step.send, blocks({4}));
}

TEST(LiveMicGuard, CouplingLearnsWithinBounds) {
    LiveMicGuard g;
    // The mic hears a tenth of the far end: the coupling falls slowly towards 0.1.
    for (int i = 0; i < 200; ++i) {
        // The level ratio is 0.02 / 0.2 = 0.1, the value the coupling should approach. Standing
        // down after each push empties the pre-roll, so every round starts without held blocks.
        g.push(block(i), 0.02f, 0.2f, true, true, at(i));
        EXPECT_GE(g.coupling, LiveMicGuard::minCoupling);
        EXPECT_LE(g.coupling, LiveMicGuard::maxCoupling);
        g.standDown();
    }
    EXPECT_NEAR(g.coupling, 0.1f, 0.01f);
    // Louder than the far end: target capped at 1, coupling capped at 0.5.
    for (int i = 0; i < 50; ++i) {
        // The raw ratio is 0.9 / 0.004 = 225, far outside the range, so this checks that extreme
        // input cannot push the estimate past its cap.
        g.push(block(i), 0.9f, 0.004f, true, true, at(300 + i));
        g.standDown();
    }
    EXPECT_LE(g.coupling, 0.5f);
}

TEST(LiveMicGuard, NoLearningRightAfterALoudBlock) {
    LiveMicGuard g;
    g.push(block(0), 0.0f, 0.2f, true, true, at(0)); // quiet: learns
    const float before = g.coupling;
    g.push(block(1), 1.0f, 0.2f, true, true, at(1)); // loud: no learning, recorded in recent
    EXPECT_EQ(g.coupling, before);
    g.push(block(2), 0.0f, 0.2f, true, true, at(2)); // quiet, but recent holds a loud block
    // A silent microphone against a far level of 0.2 would move the estimate if it were learned
    // from, so an unchanged value shows that the update was skipped.
    EXPECT_EQ(g.coupling, before);
}

} // namespace
} // namespace tandro::voice

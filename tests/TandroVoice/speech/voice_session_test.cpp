/*
 * Tests the timing rules beneath the voice flow. VoiceSession decides whether a finished reply may
 * lead to another listen and when a listen has lasted too long; VoiceActivity turns sound levels
 * into speech, silence and end verdicts. Neither reads a clock: times and step lengths are passed
 * in, so limits can be tested exactly.
 */
#include "TandroVoice/speech/voice_session.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace tandro::voice {
namespace {

using V = VoiceSession::ListenVerdict;
const WallTime t0{std::chrono::seconds(5'000)};

WallTime at(double seconds) {
    return t0 + std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(seconds));
}

// A session the user started with follow-up allowed, whose utterance at t0 begins the 300-second
// window.
VoiceSession awaiting() {
    VoiceSession s;
    s.userStarted(t0, true);
    s.utteranceSent(t0);
    return s;
}

TEST(VoiceSession, ReplyFinishedWindow) {
    VoiceSession notHandsFree = awaiting();
    EXPECT_FALSE(notHandsFree.replyFinished(false, at(1)));
    EXPECT_FALSE(notHandsFree.active);

    VoiceSession edge = awaiting();
    // shouldResume is asked first because replyFinished changes the session: it sets the trigger
    // to resume and stops awaiting a reply.
    EXPECT_TRUE(edge.shouldResume(true, at(300)));
    EXPECT_TRUE(edge.replyFinished(true, at(300)));
    EXPECT_EQ(edge.trigger, VoiceSession::Trigger::resume);
    EXPECT_FALSE(edge.awaitingReply);
    EXPECT_TRUE(edge.mayListen(VoiceSession::Trigger::resume));

    VoiceSession late = awaiting();
    EXPECT_FALSE(late.replyFinished(true, at(300.001)));
    EXPECT_FALSE(late.active);

    VoiceSession idle;
    // Sending on an inactive session does nothing, so it still equals a new one and no reply can
    // wake it.
    idle.utteranceSent(t0);
    EXPECT_EQ(idle, VoiceSession{});
    EXPECT_FALSE(idle.replyFinished(true, t0));

    VoiceSession stopped = awaiting();
    stopped.stopFollowUp();
    EXPECT_FALSE(stopped.replyFinished(true, t0));
}

TEST(VoiceSession, MayListenAndEnd) {
    VoiceSession s;
    s.userStarted(t0, false);
    EXPECT_FALSE(s.mayListen(VoiceSession::Trigger::resume));
    EXPECT_TRUE(s.mayListen(VoiceSession::Trigger::user));
    EXPECT_FALSE(s.followsUp);
    s.end();
    // end restores followsUp to its default and clears the trigger, but keeps the time of last
    // activity.
    EXPECT_TRUE(s.followsUp);
    EXPECT_EQ(s.lastActivity, t0);
    EXPECT_FALSE(s.trigger);
}

TEST(VoiceSession, Check) {
    VoiceSession user;
    user.userStarted(t0, true);
    EXPECT_EQ(user.check(t0, true, at(179.9)), V::keep);
    // With the flag true, the listen is sent at 180 seconds; with it false, it is given up at 60.
    // Both limits take effect at the exact second.
    EXPECT_EQ(user.check(t0, true, at(180)), V::send);
    EXPECT_EQ(user.check(t0, false, at(59.9)), V::keep);
    EXPECT_EQ(user.check(t0, false, at(60)), V::giveUp);
    EXPECT_EQ(VoiceSession{}.listenTimeout(), 60);

    VoiceSession resumed = awaiting();
    resumed.replyFinished(true, t0);
    EXPECT_EQ(resumed.listenTimeout(), 20);
    EXPECT_EQ(resumed.check(t0, false, at(20)), V::giveUp);
    // Past 180 seconds the answer is still giveUp, because the flag, not the elapsed time, chooses
    // between sending and giving up.
    EXPECT_EQ(resumed.check(t0, false, at(200)), V::giveUp);
}

TEST(VoiceActivity, StartsAfterMoreThan140MsAndEndsOnce) {
    VoiceActivity vad(300, 1000);
    // Seven steps of 20 ms make exactly 140 ms, which is not yet enough; the eighth brings it to
    // 160. The verdict is speech from the first step, so only heard shows the delay.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(vad.push(0.07, 20), VoiceActivity::Verdict::speech);
    }
    EXPECT_FALSE(vad.heard());
    vad.push(0.07, 20);
    EXPECT_TRUE(vad.heard());
    // 280 ms of quiet, a speech frame, then 300 ms of quiet end the utterance once.
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(vad.push(0.0, 20), VoiceActivity::Verdict::silence);
    }
    vad.push(0.5, 20);
    std::vector<VoiceActivity::Verdict> verdicts;
    for (int i = 0; i < 20; ++i) {
        verdicts.push_back(vad.push(0.01, 20));
    }
    EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), VoiceActivity::Verdict::end), 1);
    // Index 14 is the fifteenth step, and 15 times 20 ms is the 300 ms of quiet given to the
    // constructor. The speech frame before it restarted that count.
    EXPECT_EQ(verdicts[14], VoiceActivity::Verdict::end);
}

TEST(VoiceActivity, ThresholdFollowsTheFloor) {
    VoiceActivity fresh(300, 1000);
    EXPECT_EQ(fresh.push(0.06, 20), VoiceActivity::Verdict::silence); // equal to the threshold
    VoiceActivity noisy(300, 1000);
    // The level 0.05 lies below the starting threshold of 0.06, so it counts as quiet and can
    // raise the floor.
    for (int i = 0; i < 2000; ++i) {
        noisy.push(0.05, 1);
    }
    // The floor is now 0.05, so the threshold is 0.13 (a speech frame leaves the floor alone).
    EXPECT_EQ(noisy.push(0.131, 20), VoiceActivity::Verdict::speech);
    EXPECT_EQ(noisy.push(0.129, 20), VoiceActivity::Verdict::silence);
}

TEST(VoiceActivity, DeadInputAndClampedSteps) {
    VoiceActivity vad(300, 1000);
    // The nine steps below add up to 900 ms, so these two odd ones must supply the rest of the
    // 1000 ms after which the input counts as dead.
    vad.push(0, 250);
    vad.push(0, -5);
    for (int i = 0; i < 9; ++i) {
        vad.push(0, 100);
    }
    EXPECT_TRUE(vad.dead());
    // Any level above zero, however faint, proves the input is alive.
    vad.push(0.00001, 10);
    EXPECT_FALSE(vad.dead());
    for (int i = 0; i < 10; ++i) {
        vad.push(0.9, 20);
    }
    EXPECT_TRUE(vad.heard());
    vad.reset();
    EXPECT_FALSE(vad.heard());
}

} // namespace
} // namespace tandro::voice

/*
 * Runs MicWatch on made-up times to check when it asks for the microphone to be rebuilt. buffer()
 * records the level of arriving sound, and check() weighs that record against the time given and
 * returns a verdict. A rebuild verdict also changes the watch itself, so the order of the checks
 * matters.
 */
#include "device/calls/mic_watch.hpp"

#include "TandroVoice/speech/voice_session.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tandro::device {
namespace {

using namespace std::chrono_literals;
const WallTime T = WallTime(std::chrono::sys_days(std::chrono::year(2026) / 1 / 1));

TEST(MicWatch, RebuildsOnceWhenNoBufferCame) {
    MicWatch w(T);
    EXPECT_EQ(w.check(T + 1400ms), MicWatch::Verdict::ok);
    EXPECT_EQ(w.check(T - 1s), MicWatch::Verdict::ok);
    EXPECT_EQ(w.check(T + 1500ms), MicWatch::Verdict::rebuild);
    // The verdict restarts the watch at the present time and sets rebuilt, which is why even a
    // minute without buffers asks for no second rebuild.
    EXPECT_EQ(w, ([] {
                  MicWatch want(T + 1500ms);
                  want.rebuilt = true;
                  return want;
              })());
    EXPECT_EQ(w.check(T + 60s), MicWatch::Verdict::ok);
}

TEST(MicWatch, RebuildsWhenOnlySilenceCame) {
    MicWatch w(T);
    w.buffer(0, T + 100ms);
    // A level of 1e-7 still counts as silence, and so does NaN; 2e-7 in the next test is sound.
    w.buffer(1e-7f, T + 200ms);
    w.buffer(std::nanf(""), T + 300ms);
    // Buffers are arriving, so the 1.5 s limit no longer applies and silence gets longer.
    EXPECT_EQ(w.check(T + 2s), MicWatch::Verdict::ok);
    EXPECT_EQ(w.check(T + 2500ms), MicWatch::Verdict::rebuild);
}

TEST(MicWatch, SoundOnceHeardNeverRebuilds) {
    MicWatch w(T);
    w.buffer(2e-7f, T + 100ms);
    EXPECT_EQ(w.lastSound, T + 100ms);
    w.buffer(0, T + 200ms);
    // Later silence doesn't undo the sound heard at 100 ms.
    EXPECT_EQ(w.check(T + 10s), MicWatch::Verdict::ok);
    EXPECT_FALSE(w.rebuilt);
}

TEST(MicWatch, VerdictsReadTheirExactWords) {
    EXPECT_EQ(MicWatch::verdictFrom("rebuild"), MicWatch::Verdict::rebuild);
    EXPECT_EQ(MicWatch::verdictFrom("Rebuild"), std::nullopt);
    EXPECT_EQ(MicWatch::rawValue(MicWatch::Verdict::ok), "ok");
}

TEST(MicWatch, SpeaksThroughTheMicOnlyHandsFreeActiveAndFollowingUp) {
    voice::VoiceSession s;
    s.active = true;
    s.followsUp = true;
    EXPECT_TRUE(speaksThroughMic(s, true));
    EXPECT_FALSE(speaksThroughMic(s, false));
    s.followsUp = false;
    EXPECT_FALSE(speaksThroughMic(s, true));
    s.followsUp = true;
    s.active = false;
    EXPECT_FALSE(speaksThroughMic(s, true));
}

} // namespace
} // namespace tandro::device

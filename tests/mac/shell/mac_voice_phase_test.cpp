/*
 * Pins the choices made from a voice phase: what a tap does, what hiding does, how a session ends,
 * and the phase and action names. Each test passes a phase and flags to plain functions and
 * compares the result with a literal. No state is shared, so the tests can run in any order.
 */
#include "mac/shell/mac_voice_phase.hpp"

#include <gtest/gtest.h>

namespace tandro::mac {
namespace {

using P = MacVoicePhase;
using Tap = MacVoiceTap::Action;
using Close = SummonVoiceClose::Action;

TEST(MacVoiceTap, OrbTable) {
    struct Row {
        P phase;
        Tap notLive;
        Tap live;
    };
    // Going live silences the tap in listening and thinking as well as idle; preparing still ends
    // and speaking still stops. So listening gives send when not live and none when live.
    for (const Row& row : std::vector<Row>{{P::idle, Tap::listen, Tap::none},
                                           {P::preparing, Tap::end, Tap::end},
                                           {P::listening, Tap::send, Tap::none},
                                           {P::thinking, Tap::end, Tap::none},
                                           {P::speaking, Tap::stopSpeaking, Tap::stopSpeaking}}) {
        // The phase's name is printed on failure, since the loop otherwise hides which row broke.
        EXPECT_EQ(MacVoiceTap::orb(row.phase, false), row.notLive) << mac_voice_phase::rawValue(row.phase);
        EXPECT_EQ(MacVoiceTap::orb(row.phase, true), row.live) << mac_voice_phase::rawValue(row.phase);
    }
}

TEST(MacVoiceTap, WindowButtonListensOnlyWhenIdle) {
    EXPECT_EQ(MacVoiceTap::windowButton(P::idle), (MacVoiceTap::WindowButton{Tap::listen, false}));
    for (P phase : {P::preparing, P::listening, P::thinking, P::speaking}) {
        EXPECT_EQ(MacVoiceTap::windowButton(phase), (MacVoiceTap::WindowButton{Tap::end, true}));
    }
}

TEST(SummonVoiceClose, OnHideAndBar) {
    // A true third argument gives none even in the middle of listening; the same call with false
    // cancels.
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::listening, true), Close::none);
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::listening, false), Close::cancel);
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::preparing, false), Close::cancel);
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::thinking, false), Close::noFollowUp);
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::speaking, false), Close::noFollowUp);
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::idle, false), Close::none);
    // With the first argument false nothing is done, whatever the phase: speaking would otherwise
    // give noFollowUp.
    EXPECT_EQ(SummonVoiceClose::onHide(false, P::speaking, false), Close::none);
    EXPECT_TRUE(SummonVoiceClose::barListening(true, P::preparing));
    EXPECT_TRUE(SummonVoiceClose::barListening(true, P::listening));
    EXPECT_FALSE(SummonVoiceClose::barListening(true, P::thinking));
    EXPECT_FALSE(SummonVoiceClose::barListening(false, P::listening));
}

// The first flag is set for preparing and listening, the second for speaking. The third is set
// when the second argument is true, and for thinking and speaking even when it is false. The phase
// afterwards is idle in each row.
TEST(MacVoiceEnd, PlanTable) {
    EXPECT_EQ(MacVoiceEnd::plan(P::idle, true), (MacVoiceEnd{false, false, true, P::idle}));
    EXPECT_EQ(MacVoiceEnd::plan(P::idle, false), (MacVoiceEnd{false, false, false, P::idle}));
    EXPECT_EQ(MacVoiceEnd::plan(P::listening, false), (MacVoiceEnd{true, false, false, P::idle}));
    EXPECT_EQ(MacVoiceEnd::plan(P::preparing, true), (MacVoiceEnd{true, false, true, P::idle}));
    EXPECT_EQ(MacVoiceEnd::plan(P::thinking, false), (MacVoiceEnd{false, false, true, P::idle}));
    EXPECT_EQ(MacVoiceEnd::plan(P::speaking, false), (MacVoiceEnd{false, true, true, P::idle}));
}

TEST(MacVoicePhase, RawValuesAreExact) {
    EXPECT_EQ(mac_voice_phase::from("listening"), P::listening);
    // Matching is case-sensitive, and an unknown name gives an empty optional rather than a
    // default phase.
    EXPECT_EQ(mac_voice_phase::from("Listening"), std::nullopt);
    EXPECT_EQ(mac_voice_phase::allCases().front(), P::idle);
    EXPECT_EQ(MacVoiceTap::actionFrom("stopSpeaking"), Tap::stopSpeaking);
    EXPECT_EQ(SummonVoiceClose::rawValue(Close::noFollowUp), "noFollowUp");
}

} // namespace
} // namespace tandro::mac

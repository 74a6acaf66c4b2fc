/*
 * Checks the decision tables for the voice controls on the desktop. Each function takes the
 * current phase, most of them with one or two flags, and returns an action or a plan as a plain
 * value. The tables are therefore tested without a microphone, a window or any order of calls.
 */
#include "device/shell/desktop_voice_phase.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using P = DesktopVoicePhase;
using Tap = DesktopVoiceTap::Action;
using Close = SummonVoiceClose::Action;

TEST(DesktopVoiceTap, OrbTable) {
    // Holds both answers for a phase, with the live flag off and on.
    struct Row {
        P phase;
        Tap notLive;
        Tap live;
    };
    // During a live conversation a tap on the orb does nothing while idle, listening or thinking.
    // Preparing and speaking give the same action either way.
    for (const Row& row : std::vector<Row>{{P::idle, Tap::listen, Tap::none},
                                           {P::preparing, Tap::end, Tap::end},
                                           {P::listening, Tap::send, Tap::none},
                                           {P::thinking, Tap::end, Tap::none},
                                           {P::speaking, Tap::stopSpeaking, Tap::stopSpeaking}}) {
        EXPECT_EQ(DesktopVoiceTap::orb(row.phase, false), row.notLive)
            << desktop_voice_phase::rawValue(row.phase);
        EXPECT_EQ(DesktopVoiceTap::orb(row.phase, true), row.live)
            << desktop_voice_phase::rawValue(row.phase);
    }
}

TEST(DesktopVoiceTap, WindowButtonListensOnlyWhenIdle) {
    EXPECT_EQ(DesktopVoiceTap::windowButton(P::idle), (DesktopVoiceTap::WindowButton{Tap::listen, false}));
    // These are the four phases other than idle. Unlike the orb, this button ends while listening
    // and does not send.
    for (P phase : {P::preparing, P::listening, P::thinking, P::speaking}) {
        EXPECT_EQ(DesktopVoiceTap::windowButton(phase), (DesktopVoiceTap::WindowButton{Tap::end, true}));
    }
}

TEST(SummonVoiceClose, OnHideAndBar) {
    // The last flag overrides the phase: listening would otherwise be cancelled, as the next check
    // shows.
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::listening, true), Close::none);
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::listening, false), Close::cancel);
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::preparing, false), Close::cancel);
    // After listening is over the turn is no longer cancelled; only the follow-up is dropped.
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::thinking, false), Close::noFollowUp);
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::speaking, false), Close::noFollowUp);
    EXPECT_EQ(SummonVoiceClose::onHide(true, P::idle, false), Close::none);
    // With the first flag off, hiding does nothing, whatever is being spoken.
    EXPECT_EQ(SummonVoiceClose::onHide(false, P::speaking, false), Close::none);
    // Preparing already counts as listening for the bar.
    EXPECT_TRUE(SummonVoiceClose::barListening(true, P::preparing));
    EXPECT_TRUE(SummonVoiceClose::barListening(true, P::listening));
    EXPECT_FALSE(SummonVoiceClose::barListening(true, P::thinking));
    EXPECT_FALSE(SummonVoiceClose::barListening(false, P::listening));
}

TEST(DesktopVoiceEnd, PlanTable) {
    // Each plan finishes in idle. The first flag is set for preparing and listening, the second
    // for speaking alone.
    EXPECT_EQ(DesktopVoiceEnd::plan(P::idle, true), (DesktopVoiceEnd{false, false, true, P::idle}));
    EXPECT_EQ(DesktopVoiceEnd::plan(P::idle, false), (DesktopVoiceEnd{false, false, false, P::idle}));
    EXPECT_EQ(DesktopVoiceEnd::plan(P::listening, false), (DesktopVoiceEnd{true, false, false, P::idle}));
    EXPECT_EQ(DesktopVoiceEnd::plan(P::preparing, true), (DesktopVoiceEnd{true, false, true, P::idle}));
    // The third flag is set here although false was passed in: thinking and speaking set it
    // themselves, while the other phases take it from the argument.
    EXPECT_EQ(DesktopVoiceEnd::plan(P::thinking, false), (DesktopVoiceEnd{false, false, true, P::idle}));
    EXPECT_EQ(DesktopVoiceEnd::plan(P::speaking, false), (DesktopVoiceEnd{false, true, true, P::idle}));
}

TEST(DesktopVoicePhase, RawValuesAreExact) {
    EXPECT_EQ(desktop_voice_phase::from("listening"), P::listening);
    EXPECT_EQ(desktop_voice_phase::from("Listening"), std::nullopt);
    // The position in the list is checked too, so reordering the phases would fail here.
    EXPECT_EQ(desktop_voice_phase::allCases().front(), P::idle);
    EXPECT_EQ(DesktopVoiceTap::actionFrom("stopSpeaking"), Tap::stopSpeaking);
    EXPECT_EQ(SummonVoiceClose::rawValue(Close::noFollowUp), "noFollowUp");
}

} // namespace
} // namespace tandro::device

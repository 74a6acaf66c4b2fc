/*
 * Drives the voice conversation state machine, which takes an event and a time and returns the
 * effects its owner must carry out, in order. The flow touches no microphone or speaker itself, so
 * comparing effect lists and the resulting phase covers its behaviour. Listens carry numeric ids,
 * and an event about a microphone must name the current one or it is dropped. A normal turn runs
 * open, micOpened, pause, heard, speaking and replyDone, and hands-free mode may then start
 * another listen.
 */
#include "TandroVoice/speech/voice_flow.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace tandro::voice {
namespace {

using Ev = VoiceFlow::Event;
using Ef = VoiceFlow::Effect;
using Phase = VoiceFlow::Phase;
using Effects = std::vector<Ef>;

const WallTime t0{std::chrono::seconds(1'000'000)};

// The cast is needed because a duration in double seconds does not convert implicitly to the
// clock's own integer ticks.
WallTime at(double seconds) {
    return t0 + std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(seconds));
}

/// An open flow, listening on listen 1.
VoiceFlow listening(bool handsFree = false) {
    VoiceFlow flow(handsFree);
    flow.handle(Ev::open(), t0);
    flow.handle(Ev::micOpened(1), t0);
    return flow;
}

/// An open flow whose utterance was sent at t0 and whose reply is being awaited.
VoiceFlow thinking(bool handsFree) {
    VoiceFlow flow = listening(handsFree);
    flow.handle(Ev::pause(1), t0);
    // The last argument marks the transcript as an echo of the app's own voice; it is false here,
    // so the text is sent.
    flow.handle(Ev::heard(1, "hello", false), t0);
    return flow;
}

TEST(VoiceFlow, OpenStartsTheFirstListen) {
    VoiceFlow flow(false);
    EXPECT_EQ(flow.handle(Ev::open(), t0), (Effects{Ef::openMic(1)}));
    EXPECT_EQ(flow.phase, Phase::preparing);
    EXPECT_TRUE(flow.session.active);
    // Opening twice is harmless: no second microphone request is made.
    EXPECT_EQ(flow.handle(Ev::open(), t0), Effects{});
}

TEST(VoiceFlow, OpenSettlesWhatRan) {
    VoiceFlow flow(false);
    // Ev::live sets the phase directly, which puts speech in progress on a flow that was never
    // opened.
    flow.handle(Ev::live(Phase::speaking), t0);
    EXPECT_EQ(flow.handle(Ev::open(), t0), (Effects{Ef::stopSpeaking(), Ef::openMic(1)}));
    VoiceFlow live(false);
    live.handle(Ev::live(Phase::speaking), t0);
    // Unlike open, openLive asks for no microphone; it silences speech and marks the flow open
    // while the phase goes idle.
    EXPECT_EQ(live.handle(Ev::openLive(), t0), (Effects{Ef::stopSpeaking()}));
    EXPECT_EQ(live.phase, Phase::idle);
    EXPECT_TRUE(live.open);
}

TEST(VoiceFlow, StaleIdsAreIgnored) {
    VoiceFlow flow = listening();
    // Comparing with a full copy shows that a stale event changes no field at all, not just that
    // it yields no effects.
    const VoiceFlow before = flow;
    for (const Ev& e :
         {Ev::micOpened(7), Ev::quiet(7), Ev::pause(7), Ev::heard(7, "x", false), Ev::micFailed(7, "m")}) {
        EXPECT_EQ(flow.handle(e, t0), Effects{});
        EXPECT_EQ(flow, before);
    }
}

TEST(VoiceFlow, OneUtterancePerFinishedListen) {
    VoiceFlow flow = listening();
    // The second argument of closeMic is true where the transcript is still wanted and false where
    // the listen is abandoned.
    EXPECT_EQ(flow.handle(Ev::pause(1), t0), (Effects{Ef::closeMic(1, true)}));
    EXPECT_EQ(flow.handle(Ev::heard(1, " hello ", false), t0), (Effects{Ef::send("hello")}));
    EXPECT_TRUE(flow.session.awaitingReply);
    // The transcript has been used up, so a second one for the same listen neither sends again nor
    // raises the count.
    EXPECT_EQ(flow.handle(Ev::heard(1, "again", false), t0), Effects{});
    EXPECT_EQ(flow.sent, 1);
}

TEST(VoiceFlow, EmptyTranscriptHints) {
    VoiceFlow flow = listening();
    flow.handle(Ev::pause(1), t0);
    // Text is trimmed before it is judged, so a space and a newline count as nothing heard.
    EXPECT_EQ(flow.handle(Ev::heard(1, " \n", false), t0), Effects{});
    EXPECT_EQ(flow.notice, VoiceFlow::Notice::hint(VoiceFlow::notCaught));
    EXPECT_EQ(flow.phase, Phase::idle);

    // Here the listen starts from a tap without open. With no open view to return to, the audio is
    // released once the listen comes to nothing.
    VoiceFlow closed(false);
    closed.handle(Ev::tapOrb(), t0);
    closed.handle(Ev::micOpened(1), t0);
    closed.handle(Ev::pause(1), t0);
    EXPECT_EQ(closed.handle(Ev::heard(1, "", false), t0), (Effects{Ef::releaseAudio()}));
}

TEST(VoiceFlow, EchoReopens) {
    VoiceFlow flow = listening();
    flow.handle(Ev::pause(1), t0);
    // An echo is never sent. The open flow listens again under a new id, so late events for listen
    // 1 no longer match.
    EXPECT_EQ(flow.handle(Ev::heard(1, "my own voice", true), t0), (Effects{Ef::openMic(2)}));
    VoiceFlow closed(false);
    closed.handle(Ev::tapOrb(), t0);
    closed.handle(Ev::micOpened(1), t0);
    closed.handle(Ev::pause(1), t0);
    EXPECT_EQ(closed.handle(Ev::heard(1, "x", true), t0), (Effects{Ef::releaseAudio()}));
}

TEST(VoiceFlow, CloseInEveryPhase) {
    // The same four effects are expected in every phase, in this order, even where nothing is
    // playing or being waited for.
    const Effects four{Ef::closeMic(1, false), Ef::stopSpeaking(), Ef::stopWaiting(), Ef::releaseAudio()};
    for (const Phase phase :
         {Phase::idle, Phase::preparing, Phase::listening, Phase::thinking, Phase::speaking}) {
        VoiceFlow flow = listening();
        flow.handle(Ev::live(phase), t0);
        EXPECT_EQ(flow.handle(Ev::close(), t0), four);
        EXPECT_EQ(flow.phase, Phase::idle);
        // Moving past listen 1 makes its late events stale, so a transcript arriving after close
        // cannot send anything.
        EXPECT_EQ(flow.listenId, 2);
        EXPECT_EQ(flow.handle(Ev::close(), t0), Effects{});
    }
}

TEST(VoiceFlow, Mute) {
    VoiceFlow flow = listening();
    const VoiceSession session = flow.session;
    EXPECT_EQ(flow.handle(Ev::toggleMute(), t0), (Effects{Ef::closeMic(1, false)}));
    // Muting closes the microphone but leaves the conversation session as it was.
    EXPECT_EQ(flow.session, session);
    // Muting used up id 2, so unmuting opens listen 3.
    EXPECT_EQ(flow.handle(Ev::toggleMute(), t0), (Effects{Ef::openMic(3)}));

    VoiceFlow closed(false);
    closed.handle(Ev::toggleMute(), t0);
    // With the flow closed, unmuting clears the flag but must not open a microphone.
    EXPECT_EQ(closed.handle(Ev::toggleMute(), t0), Effects{});
    EXPECT_FALSE(closed.muted);
}

TEST(VoiceFlow, HandsFreeFollowUpWithinTheWindow) {
    VoiceFlow flow = thinking(true);
    // The window is measured from the utterance sent at t0 and includes its end: 300 seconds still
    // reopens, 301 ends the session.
    EXPECT_EQ(flow.handle(Ev::replyDone(), at(300)), (Effects{Ef::openMic(2)}));
    EXPECT_EQ(flow.session.trigger, VoiceSession::Trigger::resume);

    VoiceFlow late = thinking(true);
    EXPECT_EQ(late.handle(Ev::replyDone(), at(301)), Effects{});
    EXPECT_FALSE(late.session.active);

    VoiceFlow failed = thinking(true);
    failed.handle(Ev::speaking(), t0);
    // A failure while speaking lets the speech run on, but it cancels the follow-up: the replyDone
    // after it opens no microphone, although it is well within the window.
    EXPECT_EQ(failed.handle(Ev::replyFailed("no"), t0), Effects{});
    EXPECT_EQ(failed.phase, Phase::speaking);
    EXPECT_EQ(failed.handle(Ev::replyDone(), t0), Effects{});
}

TEST(VoiceFlow, Transitions) {
    struct Case {
        const char* name;
        // A plain function pointer, so the starting states below have to be lambdas without
        // captures. listening and thinking take a parameter and are wrapped for the same reason.
        VoiceFlow (*start)();
        Ev event;
        Effects effects;
        Phase phase;
    };
    const auto listen = [] { return listening(); };
    const auto think = [] { return thinking(false); };
    const auto speak = [] {
        VoiceFlow f = thinking(false);
        f.handle(Ev::speaking(), t0);
        return f;
    };
    // Open but idle: listen 1 gave up because of quiet, which uses up an id, so the next
    // microphone request is for 3.
    const auto idleOpen = [] {
        VoiceFlow f = listening();
        f.handle(Ev::quiet(1), t0);
        return f;
    };
    const auto preparing = [] {
        VoiceFlow f(false);
        f.handle(Ev::open(), t0);
        return f;
    };
    // While a reply is awaited, a tap stops the turn and listens again, a hold listens again
    // without stopping the turn, and primary stops the turn without listening. While speaking, tap
    // and hold act alike and primary only silences. Releasing during a listen keeps the
    // transcript, but releasing while the microphone is still being prepared drops it. A changed
    // input replaces the listen and hands the text so far to the new one.
    const std::vector<Case> cases{
        {"quiet", listen, Ev::quiet(1), {Ef::closeMic(1, false)}, Phase::idle},
        {"micFailed", listen, Ev::micFailed(1, "no mic"), {Ef::closeMic(1, false)}, Phase::idle},
        {"tapListening", listen, Ev::tapOrb(), {Ef::closeMic(1, true)}, Phase::thinking},
        {"releaseListening", listen, Ev::release(), {Ef::closeMic(1, true)}, Phase::thinking},
        {"releasePreparing", preparing, Ev::release(), {Ef::closeMic(1, false)}, Phase::idle},
        {"tapPreparing", preparing, Ev::tapOrb(), {}, Phase::preparing},
        {"holdListening", listen, Ev::hold(), {}, Phase::listening},
        {"tapThinking",
         think,
         Ev::tapOrb(),
         {Ef::stopTurn(), Ef::stopWaiting(), Ef::openMic(2)},
         Phase::preparing},
        {"holdThinking", think, Ev::hold(), {Ef::stopWaiting(), Ef::openMic(2)}, Phase::preparing},
        {"primaryThinking", think, Ev::primary(), {Ef::stopTurn(), Ef::stopWaiting()}, Phase::idle},
        {"tapSpeaking", speak, Ev::tapOrb(), {Ef::stopSpeaking(), Ef::openMic(2)}, Phase::preparing},
        {"holdSpeaking", speak, Ev::hold(), {Ef::stopSpeaking(), Ef::openMic(2)}, Phase::preparing},
        {"primarySpeaking", speak, Ev::primary(), {Ef::stopSpeaking()}, Phase::idle},
        {"spokeAll", speak, Ev::spokeAllSoFar(), {}, Phase::thinking},
        {"interruptedThinking", think, Ev::interrupted("x"), {}, Phase::thinking},
        {"interruptedSpeaking", speak, Ev::interrupted("x"), {Ef::stopSpeaking()}, Phase::idle},
        {"interruptedListening", listen, Ev::interrupted("x"), {Ef::closeMic(1, false)}, Phase::idle},
        {"replyFailedThinking", think, Ev::replyFailed("x"), {}, Phase::idle},
        {"tapIdle", idleOpen, Ev::tapOrb(), {Ef::openMic(3)}, Phase::preparing},
        {"releaseIdle", idleOpen, Ev::release(), {}, Phase::idle},
        {"inputChanged",
         listen,
         Ev::inputChanged("so far"),
         {Ef::closeMic(1, false), Ef::openMic(2, "so far")},
         Phase::preparing},
    };
    for (const auto& c : cases) {
        // A fresh flow for each row, so no row depends on the ids or phase left by the one before.
        VoiceFlow flow = c.start();
        EXPECT_EQ(flow.handle(c.event, t0), c.effects) << c.name;
        EXPECT_EQ(flow.phase, c.phase) << c.name;
    }
}

TEST(VoiceFlow, NoticesAndSession) {
    VoiceFlow quiet = listening();
    quiet.handle(Ev::quiet(1), t0);
    EXPECT_EQ(quiet.notice, VoiceFlow::Notice::hint(VoiceFlow::tapToTalk));
    EXPECT_FALSE(quiet.session.active);

    VoiceFlow thinkingFlow = thinking(false);
    // The phase stays thinking, so the reply can still arrive, but the session is over and no
    // notice is shown.
    thinkingFlow.handle(Ev::interrupted("gone"), t0);
    EXPECT_FALSE(thinkingFlow.session.active);
    EXPECT_FALSE(thinkingFlow.notice);

    VoiceFlow failed = listening();
    failed.handle(Ev::micFailed(1, "no mic"), t0);
    EXPECT_EQ(failed.notice, VoiceFlow::Notice::problem("no mic"));
    EXPECT_EQ(failed.notice->text, "no mic");
}

TEST(VoiceFlow, InputChangedWhileMutedOnlyCloses) {
    VoiceFlow flow = listening();
    // setMuted only sets the flag here and leaves listen 1 running, which is the state the next
    // event needs to find.
    flow.setMuted(true);
    EXPECT_EQ(flow.handle(Ev::inputChanged("so far"), t0), (Effects{Ef::closeMic(1, false)}));
    EXPECT_EQ(flow.listenId, 1);
}

TEST(VoiceFlow, MaySpeak) {
    VoiceFlow flow(false);
    // Speech is refused in the two phases that own the microphone, where it could be picked up as
    // input.
    for (const auto& [phase, may] : std::vector<std::pair<Phase, bool>>{{Phase::idle, true},
                                                                        {Phase::preparing, false},
                                                                        {Phase::listening, false},
                                                                        {Phase::thinking, true},
                                                                        {Phase::speaking, true}}) {
        flow.handle(Ev::live(phase), t0);
        EXPECT_EQ(flow.maySpeak(), may);
    }
}

} // namespace
} // namespace tandro::voice

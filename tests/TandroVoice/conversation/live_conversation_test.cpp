/*
 * Pins down the live conversation state machine by feeding LiveConversation::next a state and an
 * event and comparing the whole returned state with an expected one. Smaller tests come first and
 * cover what the reducer tests lean on: phase names and flags, equality across payloads, spend
 * arithmetic, error texts and the microphone check. The reducer is then tested in two ways, with a
 * table of single steps and with short event sequences folded through run, where each result
 * becomes the next input. Time enters only through fixed instants carried in states and events, so
 * results don't depend on a clock.
 */
#include "TandroVoice/conversation/live_conversation.hpp"

#include <gtest/gtest.h>

namespace tandro::voice {
namespace {

using P = LiveConversationPhase;
using E = LiveConversationEvent;
using S = LiveConversationState;

// Serves as the arrival time of the server events built below, so an expected deadline is this
// instant plus the reported milliseconds. It has to stay above the next two constants, which read
// it while they are being initialised in order of definition.
const rt::Instant T0 = rt::Instant(std::chrono::seconds(1000));
// Five and nine seconds after the base, these two ends differ from each other and from the
// deadlines computed out of server events. A row can therefore tell an end that was kept from one
// that was replaced.
const rt::Instant T1 = T0 + std::chrono::seconds(5);
const rt::Instant T2 = T0 + std::chrono::seconds(9);

// The one problem in these tests that leaves the conversation open: a start is ignored in it, and
// the phase it covers can wait in underneath until the microphone is heard again.
const P cantHear = P::Problem{LiveProblem::CantHear{}};
// A final problem, in contrast to the one above: later audio or server failures leave it as it is,
// while an end replaces it and a dismissal goes back to the default state.
const P denied = P::Problem{LiveProblem::Denied{}};
// Expected to arrive unchanged in the ended phase. The row for a second end uses another reason
// and other numbers, so overwriting the first end would show up as a mismatch.
const LiveEndInfo info{LiveEndReason::client, 2.5, 3};

// Builds a server report in which the time left and the turn may each be absent. Absent differs
// from zero or empty text: without milliseconds the new phase has no end, and without a turn the
// state keeps the one it had. Passing {} for ms in the tables means absent, which lets a row give
// a turn alone.
E server(LiveServerState state, std::optional<double> ms = std::nullopt,
         std::optional<std::string> turn = std::nullopt) {
    // The event carries its own time, and deadlines count from that: 10000 ms gives T0 plus 10
    // seconds.
    return E::Server{state, ms, std::move(turn), T0};
}

// The four flags aren't opposites of one another, so none can be derived by negating another. Idle
// has all four false, which means that a phase that isn't open needn't be final. Paused,
// reconnecting and cantHear are open without being on the line, and cantHear is the only problem
// here that isn't final.
TEST(LiveConversationPhase, NamesAndFlags) {
    struct Case {
        P phase;
        // Part of the payload shows in the name, in parentheses: the trigger, the pause or end
        // reason, the retry number, the kind of problem. Times and the offline sentence stay out,
        // so Listening{T0} is plain "listening" and Offline{"hello"} is plain "offline".
        const char* name;
        // Rows fill these by position. Since all four have the same type, changing their order
        // here would still compile and would silently swap the expectations.
        bool open, connecting, onLine, final;
    };
    const Case cases[] = {
        {P::Connecting{LiveTrigger::doubleTap}, "connecting(doubleTap)", true, true, false, false},
        {P::Listening{T0}, "listening", true, false, true, false},
        {P::Quiet{}, "quiet", true, false, true, false},
        {P::Paused{LivePauseReason::callNotes, T0}, "paused(callNotes)", true, false, false, false},
        {P::Paused{LivePauseReason::other, std::nullopt}, "paused(other)", true, false, false, false},
        {P::Reconnecting{12}, "reconnecting(12)", true, false, false, false},
        {P::Offline{"hello"}, "offline", false, false, false, true},
        {P::Problem{LiveProblem::Error{LiveErrorKind::budget}}, "problem(error:budget)", false, false, false,
         true},
        {P::Problem{LiveProblem::Error{LiveErrorKind::signIn}}, "problem(error:signIn)", false, false, false,
         true},
        {cantHear, "problem(cantHear)", true, false, false, false},
        {P::Problem{LiveProblem::MicBusy{}}, "problem(micBusy)", false, false, false, true},
        {denied, "problem(denied)", false, false, false, true},
        {P::Ended{{LiveEndReason::detached, 1, 2}}, "ended(detached)", false, false, false, true},
        {P::Idle{}, "idle", false, false, false, false},
        {P::Hearing{}, "hearing", true, false, true, false},
        {P::Thinking{}, "thinking", true, false, true, false},
        {P::Speaking{}, "speaking", true, false, true, false},
        {P::Yielding{}, "yielding", true, false, true, false},
    };
    for (const auto& c : cases) {
        // Adds the phase name to a failure message; the EXPECT checks don't stop the loop, so one
        // run can report several rows.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.phase.name(), c.name);
        EXPECT_EQ(c.phase.isOpen(), c.open);
        EXPECT_EQ(c.phase.isConnecting(), c.connecting);
        EXPECT_EQ(c.phase.onLine(), c.onLine);
        EXPECT_EQ(c.phase.isFinal(), c.final);
    }
}

// The reducer tests compare whole states with ==, so a payload left out of the comparison would
// let a wrong deadline, end or turn pass unnoticed there.
TEST(LiveConversationPhase, EqualityComparesEveryPayload) {
    // A listening phase without an end is not the same as one with an end. The outer P(...) turns
    // the alternative into the common phase type that is being compared.
    EXPECT_NE(P(P::Listening{}), P(P::Listening{T0}));
    EXPECT_NE(P(P::Ended{{LiveEndReason::client, 1, 2}}), P(P::Ended{{LiveEndReason::client, 1.5, 2}}));
    EXPECT_NE(S{.turn = "a"}, S{.turn = "b"});
    // A default state is idle, which is why S{} stands for a full reset in the tables below.
    EXPECT_EQ(S{}, S{.phase = P::Idle{}});
}

TEST(LiveSpend, LabelAndFraction) {
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // arguments at the comma inside the braces.
    EXPECT_EQ((LiveSpend{1.5, 25}).label(), "$1.50 of $25.00 used today");
    EXPECT_EQ((LiveSpend{30, 25}).label(), "$30.00 of $25.00 used today");
    // Only the fraction is capped: 30 / 25 would be 1.2 but is held at 1, while the label above
    // still shows the full $30.00.
    EXPECT_EQ((LiveSpend{30, 25}).fraction(), 1.0);
    EXPECT_EQ((LiveSpend{5, 25}).fraction(), 0.2);
    // A limit of zero gives 0 and not the infinity that a plain floating-point division would
    // produce.
    EXPECT_EQ((LiveSpend{5, 0}).fraction(), 0);
    // There is no lower cap, so code that uses the fraction must cope with a negative value.
    EXPECT_EQ((LiveSpend{-5, 25}).fraction(), -0.2);
}

// Matching is case-sensitive, and unknown or empty text yields no value instead of falling back to
// some kind. The caller has to handle that empty result.
TEST(LiveErrorKind, FromTextIsExact) {
    EXPECT_EQ(liveErrorKind("server"), LiveErrorKind::server);
    EXPECT_EQ(liveErrorKind("signIn"), LiveErrorKind::signIn);
    EXPECT_EQ(liveErrorKind("Server"), std::nullopt);
    EXPECT_EQ(liveErrorKind(""), std::nullopt);
    EXPECT_EQ(rawValue(LiveErrorKind::budget), "budget");
}

// The device check is passed in as a function, so both outcomes can be tested without real
// hardware. No capture device counts as undetermined, not as denied.
TEST(LiveMicPermission, GrantedWithACaptureDevice) {
    EXPECT_EQ(currentLiveMicPermission([] { return true; }), LiveMicPermission::granted);
    EXPECT_EQ(currentLiveMicPermission([] { return false; }), LiveMicPermission::undetermined);
}

// Every rule of the reducer, with what it keeps and what it changes; `same` marks an unchanged state.
TEST(LiveConversationReducer, Rules) {
    struct Case {
        // Reported with a failure through SCOPED_TRACE, so it is what identifies the failing row.
        const char* rule;
        // Fields a row doesn't name hold their defaults. Two of them store phases for later:
        // resting is where hearing returns to, and underneath holds either a pause waiting for the
        // line to be ready or the phase covered by cantHear.
        S in;
        // The phase decides whether an event counts at all. Server reports, for example, are
        // ignored while connecting or reconnecting and take effect only after Ready.
        E event;
        // When present this is the complete state, so a field omitted here is expected to be back
        // at its default. That is how rows check clearing: giving up resets muted but keeps
        // mutedSpeech, whereas an end resets both and keeps trigger and turn. A reset to S{} is a
        // present value and differs from none.
        std::optional<S> out; // none: unchanged
    };
    const auto same = std::nullopt;
    const P pausedCall = P::Paused{LivePauseReason::call, T1};
    // Has the same end as pausedCall, which makes it the expected result when a lid pause without
    // an end follows a call pause: the reason changes to lid and the end stays T1.
    const P pausedLid = P::Paused{LivePauseReason::lid, T1};
    // Some rows hinge on small differences. A server report of quiet during hearing goes into
    // resting, with 120000 ms becoming T0 plus 120 seconds, while thinking ends hearing at once. A
    // paused report renews only the end and leaves the turn alone, even when it brings a new one.
    // The flag in Heard matters in quiet, where true is ignored and false starts hearing. A bare
    // Connecting{} must equal what a wake start produces, since the first row expects it.
    const Case cases[] = {
        // 1 start
        {"start in idle", S{}, E::Start{LiveTrigger::wake},
         S{.phase = P::Connecting{}, .trigger = LiveTrigger::wake}},
        {"start while open", S{.phase = P::Listening{}}, E::Start{LiveTrigger::wake}, same},
        {"start in cantHear", S{.phase = cantHear}, E::Start{LiveTrigger::key}, same},
        {"start after the end clears",
         S{.phase = P::Ended{info}, .muted = true, .trigger = LiveTrigger::wake, .turn = "t"},
         E::Start{LiveTrigger::key},
         S{.phase = P::Connecting{LiveTrigger::key}, .trigger = LiveTrigger::key}},
        {"start from offline", S{.phase = P::Offline{"x"}}, E::Start{LiveTrigger::orb},
         S{.phase = P::Connecting{LiveTrigger::orb}, .trigger = LiveTrigger::orb}},
        // 2 server
        {"server before ready", S{.phase = P::Connecting{}}, server(LiveServerState::thinking), same},
        {"server while reconnecting", S{.phase = P::Reconnecting{2}}, server(LiveServerState::thinking),
         same},
        {"server connecting maps to nothing", S{.phase = P::Listening{}}, server(LiveServerState::connecting),
         same},
        {"server paused outside a pause", S{.phase = P::Listening{}}, server(LiveServerState::paused), same},
        {"server listening with ms", S{.phase = P::Thinking{}, .resting = P::Quiet{}, .turn = "old"},
         server(LiveServerState::listening, 10000),
         S{.phase = P::Listening{T0 + std::chrono::seconds(10)}, .turn = "old"}},
        {"server listening without ms", S{.phase = P::Thinking{}}, server(LiveServerState::listening),
         S{.phase = P::Listening{}}},
        {"server speaking keeps yielding", S{.phase = P::Yielding{}},
         server(LiveServerState::speaking, {}, "t2"), S{.phase = P::Yielding{}, .turn = "t2"}},
        {"server speaking after thinking", S{.phase = P::Thinking{}}, server(LiveServerState::speaking),
         S{.phase = P::Speaking{}}},
        {"server paused renews the end", S{.phase = pausedCall, .turn = "t"},
         server(LiveServerState::paused, 600000, "new"),
         S{.phase = P::Paused{LivePauseReason::call, T0 + std::chrono::seconds(600)}, .turn = "t"}},
        {"server paused without ms", S{.phase = pausedCall}, server(LiveServerState::paused),
         S{.phase = P::Paused{LivePauseReason::call, std::nullopt}}},
        {"server thinking while paused", S{.phase = pausedCall}, server(LiveServerState::thinking), same},
        {"server quiet while hearing rests", S{.phase = P::Hearing{}, .resting = P::Listening{}},
         server(LiveServerState::quiet, 120000, "t3"),
         S{.phase = P::Hearing{}, .resting = P::Quiet{T0 + std::chrono::seconds(120)}, .turn = "t3"}},
        {"server thinking ends hearing", S{.phase = P::Hearing{}, .resting = P::Listening{}},
         server(LiveServerState::thinking, {}, "t4"), S{.phase = P::Thinking{}, .turn = "t4"}},
        {"server under cantHear", S{.phase = cantHear, .underneath = P::Quiet{T1}},
         server(LiveServerState::thinking, {}, "t5"),
         S{.phase = cantHear, .underneath = P::Thinking{}, .turn = "t5"}},
        {"server under cantHear, nothing beneath", S{.phase = cantHear}, server(LiveServerState::thinking),
         same},
        {"server connecting under cantHear", S{.phase = cantHear, .underneath = P::Listening{}},
         server(LiveServerState::connecting, {}, "t"), same},
        {"server after the end", S{.phase = P::Ended{info}}, server(LiveServerState::listening), same},
        // 3 heard
        {"heard while listening", S{.phase = P::Listening{T1}}, E::Heard{true},
         S{.phase = P::Hearing{}, .resting = P::Listening{T1}}},
        {"quiet speech in quiet", S{.phase = P::Quiet{T1}}, E::Heard{true}, same},
        {"speech in quiet", S{.phase = P::Quiet{T1}}, E::Heard{false},
         S{.phase = P::Hearing{}, .resting = P::Quiet{T1}}},
        {"heard while thinking", S{.phase = P::Thinking{}}, E::Heard{false}, same},
        // 4 dip
        {"dip while speaking", S{.phase = P::Speaking{}}, E::Dip{true}, S{.phase = P::Yielding{}}},
        {"dip lifted", S{.phase = P::Yielding{}}, E::Dip{false}, S{.phase = P::Speaking{}}},
        {"dip lifted while speaking", S{.phase = P::Speaking{}}, E::Dip{false}, same},
        {"dip while thinking", S{.phase = P::Thinking{}}, E::Dip{true}, same},
        // 5 pause
        {"pause while connecting waits", S{.phase = P::Connecting{}}, E::Pause{LivePauseReason::call, T1},
         S{.phase = P::Connecting{}, .underneath = pausedCall}},
        {"pause while reconnecting waits", S{.phase = P::Reconnecting{3}},
         E::Pause{LivePauseReason::call, T1}, S{.phase = P::Reconnecting{3}, .underneath = pausedCall}},
        {"pause in a pause keeps the old end", S{.phase = pausedCall},
         E::Pause{LivePauseReason::lid, std::nullopt}, S{.phase = pausedLid}},
        {"pause in a pause takes a new end", S{.phase = pausedCall}, E::Pause{LivePauseReason::lid, T2},
         S{.phase = P::Paused{LivePauseReason::lid, T2}}},
        {"pause while hearing", S{.phase = P::Hearing{}, .resting = P::Listening{}},
         E::Pause{LivePauseReason::call, T1}, S{.phase = pausedCall}},
        {"pause drops what waits under cantHear", S{.phase = cantHear, .underneath = P::Thinking{}},
         E::Pause{LivePauseReason::call, T1}, S{.phase = pausedCall}},
        {"pause in idle", S{}, E::Pause{LivePauseReason::call, T1}, same},
        {"pause after the end", S{.phase = P::Ended{info}}, E::Pause{LivePauseReason::call, T1}, same},
        // 6 mute
        {"mute while connecting", S{.phase = P::Connecting{}}, E::Mute{true},
         S{.phase = P::Connecting{}, .muted = true}},
        {"mute again", S{.phase = P::Listening{}, .muted = true}, E::Mute{true}, same},
        {"unmute clears muted speech", S{.phase = P::Listening{}, .muted = true, .mutedSpeech = true},
         E::Mute{false}, S{.phase = P::Listening{}}},
        {"mute in idle", S{}, E::Mute{true}, same},
        {"mute when offline", S{.phase = P::Offline{}}, E::Mute{true}, same},
        // 7 retry
        {"retry while reconnecting", S{.phase = P::Reconnecting{1}}, E::Retry{2},
         S{.phase = P::Reconnecting{2}}},
        {"retry while connecting", S{.phase = P::Connecting{}}, E::Retry{3}, same},
        // 8 gaveUp
        {"give up keeps the sentence", S{.phase = P::Reconnecting{4}, .muted = true, .mutedSpeech = true},
         E::GaveUp{"book me in"}, S{.phase = P::Offline{"book me in"}, .mutedSpeech = true}},
        {"give up while connecting", S{.phase = P::Connecting{}}, E::GaveUp{}, S{.phase = P::Offline{}}},
        {"give up on line", S{.phase = P::Listening{}}, E::GaveUp{}, same},
        // 9 audioFailed
        {"mic denied while connecting", S{.phase = P::Connecting{}, .muted = true}, E::AudioFailed{true},
         S{.phase = denied}},
        {"mic busy", S{.phase = P::Listening{}, .underneath = pausedCall, .mutedSpeech = true},
         E::AudioFailed{false}, S{.phase = P::Problem{LiveProblem::MicBusy{}}, .mutedSpeech = true}},
        {"mic fails after a problem", S{.phase = denied}, E::AudioFailed{false}, same},
        {"mic fails in idle", S{}, E::AudioFailed{true}, same},
        // 10 failed
        {"failed while thinking", S{.phase = P::Thinking{}, .muted = true}, E::Failed{LiveErrorKind::budget},
         S{.phase = P::Problem{LiveProblem::Error{LiveErrorKind::budget}}}},
        {"failed after a problem", S{.phase = denied}, E::Failed{LiveErrorKind::server}, same},
        {"failed in cantHear", S{.phase = cantHear, .underneath = P::Listening{}},
         E::Failed{LiveErrorKind::server}, S{.phase = P::Problem{LiveProblem::Error{LiveErrorKind::server}}}},
        // 11 ended
        {"ended keeps trigger and turn",
         S{.phase = P::Hearing{},
           .resting = P::Listening{},
           .muted = true,
           .mutedSpeech = true,
           .trigger = LiveTrigger::key,
           .turn = "t"},
         E::Ended{info}, S{.phase = P::Ended{info}, .trigger = LiveTrigger::key, .turn = "t"}},
        {"ended after a problem", S{.phase = denied}, E::Ended{info}, S{.phase = P::Ended{info}}},
        {"ended when offline", S{.phase = P::Offline{"x"}}, E::Ended{info}, S{.phase = P::Ended{info}}},
        {"the first end wins", S{.phase = P::Ended{info}}, E::Ended{{LiveEndReason::idle, 1, 1}}, same},
        {"ended in idle", S{}, E::Ended{info}, same},
        // 12 cancel
        {"cancel while connecting", S{.phase = P::Connecting{}, .muted = true, .trigger = LiveTrigger::key},
         E::Cancel{}, S{}},
        {"cancel while reconnecting", S{.phase = P::Reconnecting{1}}, E::Cancel{}, same},
        // 13 ready
        {"ready takes up the pause", S{.phase = P::Connecting{}, .underneath = pausedCall}, E::Ready{},
         S{.phase = pausedCall}},
        {"ready while connecting", S{.phase = P::Connecting{}}, E::Ready{}, S{.phase = P::Listening{}}},
        {"ready after a drop in a pause", S{.phase = P::Reconnecting{2}, .underneath = pausedLid}, E::Ready{},
         S{.phase = pausedLid}},
        {"ready after a drop", S{.phase = P::Reconnecting{2}}, E::Ready{}, S{.phase = P::Listening{}}},
        {"ready under cantHear", S{.phase = cantHear, .underneath = P::Thinking{}}, E::Ready{},
         S{.phase = cantHear, .underneath = P::Listening{}}},
        {"ready on line", S{.phase = P::Listening{T1}}, E::Ready{}, same},
        // 14 unheard
        {"unheard goes back to rest", S{.phase = P::Hearing{}, .resting = P::Quiet{T1}}, E::Unheard{},
         S{.phase = P::Quiet{T1}}},
        {"unheard without a rest", S{.phase = P::Hearing{}}, E::Unheard{}, S{.phase = P::Listening{}}},
        {"unheard while listening", S{.phase = P::Listening{}}, E::Unheard{}, same},
        // 15 resume
        {"resume a pause", S{.phase = pausedCall, .underneath = P::Thinking{}}, E::Resume{},
         S{.phase = P::Listening{}, .underneath = P::Thinking{}}},
        {"resume drops a waiting pause", S{.phase = P::Connecting{}, .underneath = pausedCall}, E::Resume{},
         S{.phase = P::Connecting{}}},
        {"resume on line", S{.phase = P::Listening{}}, E::Resume{}, same},
        // 16 mutedSpeech
        {"speech while not muted", S{.phase = P::Listening{}}, E::MutedSpeech{}, same},
        {"speech while muted", S{.phase = P::Listening{}, .muted = true}, E::MutedSpeech{},
         S{.phase = P::Listening{}, .muted = true, .mutedSpeech = true}},
        {"speech while muted again", S{.phase = P::Listening{}, .muted = true, .mutedSpeech = true},
         E::MutedSpeech{}, same},
        // 17 dropped
        {"drop in a pause keeps it beneath", S{.phase = pausedLid}, E::Dropped{},
         S{.phase = P::Reconnecting{1}, .underneath = pausedLid}},
        {"drop under cantHear forgets beneath", S{.phase = cantHear, .underneath = P::Thinking{}},
         E::Dropped{}, S{.phase = P::Reconnecting{1}}},
        {"drop while hearing", S{.phase = P::Hearing{}, .resting = P::Listening{}}, E::Dropped{},
         S{.phase = P::Reconnecting{1}}},
        {"drop while connecting", S{.phase = P::Connecting{}}, E::Dropped{}, same},
        {"drop while reconnecting", S{.phase = P::Reconnecting{3}}, E::Dropped{}, same},
        {"drop after the end", S{.phase = P::Ended{info}}, E::Dropped{}, same},
        // 18 micSilent
        {"silent while hearing", S{.phase = P::Hearing{}, .resting = P::Quiet{T1}}, E::MicSilent{},
         S{.phase = cantHear, .underneath = P::Quiet{T1}}},
        {"silent while hearing, no rest", S{.phase = P::Hearing{}}, E::MicSilent{},
         S{.phase = cantHear, .underneath = P::Listening{}}},
        {"silent while speaking", S{.phase = P::Speaking{}}, E::MicSilent{},
         S{.phase = cantHear, .underneath = P::Speaking{}}},
        {"silent in a pause", S{.phase = pausedCall}, E::MicSilent{}, same},
        // 19 micHeard
        {"heard again", S{.phase = cantHear, .underneath = P::Thinking{}}, E::MicHeard{},
         S{.phase = P::Thinking{}}},
        {"heard again, nothing beneath", S{.phase = cantHear}, E::MicHeard{}, S{.phase = P::Listening{}}},
        {"heard again on line", S{.phase = P::Listening{}}, E::MicHeard{}, same},
        // 20 dismissed
        {"dismiss a problem", S{.phase = denied, .trigger = LiveTrigger::key}, E::Dismissed{}, S{}},
        {"dismiss the end", S{.phase = P::Ended{info}, .turn = "t"}, E::Dismissed{}, S{}},
        {"dismiss cantHear", S{.phase = cantHear}, E::Dismissed{}, same},
        {"dismiss on line", S{.phase = P::Listening{}}, E::Dismissed{}, same},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // For a row without an expected state the input itself is the expectation, so an ignored
        // event must leave all compared fields untouched.
        EXPECT_EQ(LiveConversation::next(c.in, c.event), c.out ? *c.out : c.in);
    }
}

// Applies the events from left to right and returns the last state; with an empty list it returns
// the state it was given.
S run(S s, std::initializer_list<E> events) {
    for (const auto& e : events) {
        // Each step sees the result of the one before, which reveals whether a phase stored in
        // resting or underneath survives until a later event needs it.
        s = LiveConversation::next(s, e);
    }
    return s;
}

TEST(LiveConversationReducer, UnderneathCarriesAPauseAndTheCantHearPhase) {
    const P pausedCall = P::Paused{LivePauseReason::call, T1};
    const S connecting{.phase = P::Connecting{}};
    // The pause can't take effect before the line is ready, so it waits in underneath. Ready then
    // makes it the phase, with its end T1 intact, and empties underneath.
    EXPECT_EQ(run(connecting, {E::Pause{LivePauseReason::call, T1}, E::Ready{}}), (S{.phase = pausedCall}));
    // Resume arrives before Ready and removes the waiting pause, so Ready finds nothing beneath
    // and falls back to listening.
    EXPECT_EQ(run(connecting, {E::Pause{LivePauseReason::call, T1}, E::Resume{}, E::Ready{}}),
              (S{.phase = P::Listening{}}));
    const P pausedLid = P::Paused{LivePauseReason::lid, T1};
    // Dropped moves the pause beneath Reconnecting{1}; Retry changes only the number and must
    // leave the pause there, or the reconnect would end in listening.
    EXPECT_EQ(run(S{.phase = pausedLid}, {E::Dropped{}, E::Retry{2}}),
              (S{.phase = P::Reconnecting{2}, .underneath = pausedLid}));
    EXPECT_EQ(run(S{.phase = pausedLid}, {E::Dropped{}, E::Retry{2}, E::Ready{}}), (S{.phase = pausedLid}));
    // The phase beneath a silent microphone follows the server and comes back when the mic is heard.
    EXPECT_EQ(run(S{.phase = P::Hearing{}, .resting = P::Quiet{T1}},
                  {E::MicSilent{}, server(LiveServerState::thinking), E::MicHeard{}}),
              (S{.phase = P::Thinking{}}));
    // Unlike a pause, a phase covered by cantHear is forgotten when the line drops, so neither
    // thinking nor the microphone problem returns after Ready.
    EXPECT_EQ(run(S{.phase = cantHear, .underneath = P::Thinking{}}, {E::Dropped{}, E::Ready{}}),
              (S{.phase = P::Listening{}}));
}

TEST(LiveConversationReducer, RestingHoldsTheServersReportsWhileHearing) {
    // The false flag makes no difference here: from listening, the table expects the same move for
    // true.
    const S hearing = run(S{.phase = P::Listening{}}, {E::Heard{false}});
    EXPECT_EQ(hearing, (S{.phase = P::Hearing{}, .resting = P::Listening{}}));
    // The report must change the stored phase and the turn without interrupting the hearing that
    // is in progress.
    const S quieted = run(hearing, {server(LiveServerState::quiet, 120000, "q")});
    EXPECT_EQ(quieted.phase, P(P::Hearing{}));
    // Going back to rest uses the updated phase and not the listening state from which hearing
    // began: the end is T0 plus 120 seconds, and the turn "q" stays.
    EXPECT_EQ(run(quieted, {E::Unheard{}}),
              (S{.phase = P::Quiet{T0 + std::chrono::seconds(120)}, .turn = "q"}));
}

TEST(LiveConversationReducer, AMicProblemIsFinalUntilEndedOrDismissed) {
    // The failure also clears muted, which is why the expected state names nothing but the phase.
    S s = run(S{.phase = P::Connecting{}, .muted = true}, {E::AudioFailed{true}});
    EXPECT_EQ(s, (S{.phase = denied}));
    // A later server error must not replace the microphone problem, so the state comes back equal
    // in all compared fields.
    EXPECT_EQ(run(s, {E::Failed{LiveErrorKind::server}}), s);
    s = run(s, {E::Ended{info}});
    EXPECT_EQ(s.phase, P(P::Ended{info}));
    // Dismissal works from the ended phase as well and leaves nothing behind, so a new
    // conversation starts from the default state.
    EXPECT_EQ(run(s, {E::Dismissed{}}), S{});
}

} // namespace
} // namespace tandro::voice

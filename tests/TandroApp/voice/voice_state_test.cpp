/*
 * Feeds lists of events through VoiceState::reduce and compares the phase, caption lines, cards
 * and endings that come out. reduce returns the next state and leaves the one it is called on
 * alone, so a test can go several ways from the same state. Many tests start from live(), since
 * frames do nothing while the phase is off or ended. The last test covers the rounding and wording
 * of the meter.
 */
#include "TandroApp/voice/voice_state.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using E = VoiceEvent;
using F = VoiceFrame;

// Two different times, so that a test can tell which event set a time field.
const WallTime t0 = WallTime(std::chrono::seconds(1000));
const WallTime t1 = WallTime(std::chrono::seconds(2000));

E frame(F f) {
    return E{E::frame{std::move(f)}};
}
E caption(VoiceWho who, std::string id, std::string text, bool final = false, bool cut = false) {
    return frame(F{F::caption{who, std::move(id), std::move(text), final, cut}});
}
E state(VoicePhase p) {
    return frame(F{F::state{p}});
}

// Equal arguments give equal proposals, which lets a test compare a card with a newly built one.
Proposal proposal(std::string id, std::string status = "pending") {
    Proposal p;
    p.id = std::move(id);
    p.status = std::move(status);
    p.title = "Move Priya";
    return p;
}

// Applies the events in order, each to the result of the one before. The start state is taken by
// value and is a fresh one, in phase off, unless given.
VoiceState run(std::vector<E> events, VoiceState from = {}) {
    for (const E& e : events)
        from = from.reduce(e);
    return from;
}

// The ready frame carries no conversation id; "c0" comes from the start event. The phase is
// listening.
VoiceState live() {
    return run({E{E::start{t0, "c0"}}, frame(F{F::ready{}})});
}

TEST(VoiceState, PhasesMoveByTheTable) {
    struct Case {
        const char* name;
        std::vector<E> events;
        VoicePhase phase;
    };
    // Ready leads to listening only from connecting or reconnecting, so a repeated one does not
    // disturb thinking. After a clear, listening keeps the phase at interrupted, while thinking
    // leaves it. A lost event does nothing in off, but an ended event counts even there, as a
    // session can fail before it starts.
    const std::vector<Case> cases{
        {"start", {E{E::start{t0, {}}}}, VoicePhase::connecting},
        {"ready", {E{E::start{t0, {}}}, frame(F{F::ready{}})}, VoicePhase::listening},
        {"ready again does not leave thinking",
         {E{E::start{t0, {}}}, frame(F{F::ready{}}), state(VoicePhase::thinking), frame(F{F::ready{}})},
         VoicePhase::thinking},
        {"lost in off", {E{E::lost{}}}, VoicePhase::off},
        {"lost while connecting", {E{E::start{t0, {}}}, E{E::lost{}}}, VoicePhase::reconnecting},
        {"ready after lost",
         {E{E::start{t0, {}}}, E{E::lost{}}, frame(F{F::ready{}})},
         VoicePhase::listening},
        {"frames in off", {state(VoicePhase::speaking)}, VoicePhase::off},
        {"clear",
         {E{E::start{t0, {}}}, state(VoicePhase::speaking), frame(F{F::clear{}})},
         VoicePhase::interrupted},
        {"listening keeps interrupted",
         {E{E::start{t0, {}}}, frame(F{F::clear{}}), state(VoicePhase::listening)},
         VoicePhase::interrupted},
        {"thinking leaves interrupted",
         {E{E::start{t0, {}}}, frame(F{F::clear{}}), state(VoicePhase::thinking)},
         VoicePhase::thinking},
        {"end frame", {E{E::start{t0, {}}}, frame(F{F::end{VoiceEndCode::idle, {}}})}, VoicePhase::ended},
        {"ended event in off", {E{E::ended{t0, VoiceEndCode::micBlocked, {}}}}, VoicePhase::ended},
        {"frames after the end",
         {E{E::start{t0, {}}}, E{E::ended{t0, VoiceEndCode::bye, {}}}, state(VoicePhase::speaking)},
         VoicePhase::ended},
        {"reset", {E{E::start{t0, {}}}, E{E::reset{}}}, VoicePhase::off},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.events).phase, c.phase) << c.name;
}

TEST(VoiceState, StartClearsEverythingBeforeIt) {
    VoiceState s = run({caption(VoiceWho::you, "1", "hi")}, live());
    s.muted = true;
    const VoiceState next = s.reduce(E{E::start{t1, "c9"}});
    // Built from a default state with three fields set, so the comparison fails if anything else
    // of the old session is carried over, the mute included.
    VoiceState want;
    want.phase = VoicePhase::connecting;
    want.conversationId = "c9";
    want.startedAt = t1;
    EXPECT_EQ(next, want);
}

TEST(VoiceState, CaptionsUpsertByWhoAndId) {
    // A line is known by speaker and id together, so the two captions with id "1" make two lines.
    // The final "hello" replaces "hel" in its old place, ahead of the assistant's line.
    VoiceState s = run({caption(VoiceWho::you, "1", "hel"), caption(VoiceWho::tandro, "1", "Sure"),
                        caption(VoiceWho::you, "1", "hello", true)},
                       live());
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0], (VoiceLine{"1", VoiceWho::you, "hello", true, false}));
    EXPECT_EQ(s.lines[1].who, VoiceWho::tandro);
    EXPECT_EQ(s.lastLine(VoiceWho::you)->text, "hello");

    // A final blank caption removes its line, unless it was cut.
    VoiceState blank =
        run({caption(VoiceWho::you, "2", "um"), caption(VoiceWho::you, "2", " \t", true)}, live());
    EXPECT_TRUE(blank.lines.empty());
    VoiceState cut =
        run({caption(VoiceWho::you, "2", "um"), caption(VoiceWho::you, "2", " ", true, true)}, live());
    EXPECT_EQ(cut.lines, (std::vector<VoiceLine>{{"2", VoiceWho::you, " ", true, true}}));
    // A non-final empty caption holds the place of the words to come.
    EXPECT_EQ(run({caption(VoiceWho::tandro, "3", "")}, live()).lines.size(), 1u);
    EXPECT_EQ(run({caption(VoiceWho::tandro, "3", "x")}).lines.size(), 0u) << "ignored while off";
}

TEST(VoiceState, TheEndClosesTheLiveLines) {
    // Each line meets the end differently: the first is already final and stays, the person's
    // blank line is removed, the assistant's words become final, and the assistant's blank line is
    // kept and made final too.
    VoiceState s = run({caption(VoiceWho::you, "1", "done", true), caption(VoiceWho::you, "2", "  "),
                        caption(VoiceWho::tandro, "3", "words"), caption(VoiceWho::tandro, "4", "\n"),
                        frame(F{F::end{VoiceEndCode::replaced, "elsewhere"}})},
                       live());
    EXPECT_EQ(s.lines, (std::vector<VoiceLine>{{"1", VoiceWho::you, "done", true, false},
                                               {"3", VoiceWho::tandro, "words", true, false},
                                               {"4", VoiceWho::tandro, "\n", true, false}}));
    EXPECT_EQ(s.end, (VoiceEnding{VoiceEndCode::replaced, "elsewhere"}));
    // An end frame carries no time, so endedAt stays empty until the ended event brings one.
    EXPECT_EQ(s.endedAt, std::nullopt);
    s = s.reduce(E{E::ended{t1, VoiceEndCode::bye, {}}});
    EXPECT_EQ(s.end, (VoiceEnding{VoiceEndCode::replaced, "elsewhere"})) << "the first ending stays";
    EXPECT_EQ(s.endedAt, t1);
    // A later ended event does not move the time either: t1 stays, although this one says t0.
    EXPECT_EQ(s.reduce(E{E::ended{t0, VoiceEndCode::lost, {}}}).endedAt, t1);
}

TEST(VoiceState, StopAndClearRecordWhoCutIn) {
    // Stop alone only notes the button; the clear that follows makes the cut. Without the stop,
    // the same clear is put down to the person talking.
    VoiceState s = run({state(VoicePhase::speaking), E{E::stop{}}, frame(F{F::clear{}})}, live());
    EXPECT_EQ(s.cutBy, VoiceCutBy::button);
    EXPECT_EQ(run({state(VoicePhase::speaking), frame(F{F::clear{}})}, live()).cutBy, VoiceCutBy::talk);
    EXPECT_EQ(run({E{E::stop{}}}, live()).cutBy, std::nullopt) << "stop only while speaking";
    // Listening leaves the phase interrupted, so the reason for the cut stays with it. Thinking
    // moves on and clears it.
    EXPECT_EQ(s.reduce(state(VoicePhase::listening)).cutBy, VoiceCutBy::button);
    EXPECT_EQ(s.reduce(state(VoicePhase::thinking)).cutBy, std::nullopt);
}

TEST(VoiceState, RepliesAndCards) {
    const VoiceReplyAllowance used{false, 40, 3, std::nullopt};
    AskCard pending{AskCard::proposal{proposal("p1")}};
    AskCard draft{AskCard::draft{{"email", "Hi", {}, {}, "Body"}}};
    VoiceState s = run({frame(F{F::reply{"c1", {pending}, used}})}, live());
    EXPECT_TRUE(s.replied);
    EXPECT_EQ(s.conversationId, "c1");
    EXPECT_EQ(s.allowance, used);
    // The cards are replaced by those of the latest reply, even when it has none, whereas a
    // missing allowance means no news.
    s = s.reduce(frame(F{F::reply{"c1", {}, std::nullopt}}));
    EXPECT_TRUE(s.cards.empty());
    EXPECT_EQ(s.allowance, used) << "a reply without an allowance keeps the last";

    // The result has the same proposal id as the first card and takes its place. Drafts have no
    // such match and are appended even when equal, so four frames leave three cards.
    s = run({frame(F{F::card{pending}}), frame(F{F::card{draft}}), frame(F{F::card{draft}}),
             frame(F{F::card{AskCard{AskCard::result{proposal("p1", "done")}}}})},
            live());
    ASSERT_EQ(s.cards.size(), 3u);
    EXPECT_TRUE(s.cards[0].is<AskCard::result>());
    EXPECT_TRUE(s.pendingCards().empty());
}

TEST(VoiceState, AProposalEventRewritesItsCards) {
    VoiceState s = live();
    s.cards = {AskCard{AskCard::proposal{proposal("p1")}}, AskCard{AskCard::plan{proposal("p1")}},
               AskCard{AskCard::proposal{proposal("p2")}}};
    // The plan for p1 adds no entry of its own, so three cards give two pending proposals.
    EXPECT_EQ(s.pendingCards().size(), 2u);
    // The event reaches both cards of p1: the proposal turns into a result, while the plan stays a
    // plan and takes on the new status. The card of p2 is untouched.
    const VoiceState denied = s.reduce(E{E::proposal{proposal("p1", "denied")}});
    EXPECT_TRUE(denied.cards[0].is<AskCard::result>());
    EXPECT_TRUE(denied.cards[1].is<AskCard::plan>());
    EXPECT_EQ(denied.cards[1].as<AskCard::plan>().value.status, "denied");
    EXPECT_EQ(denied.cards[2], s.cards[2]);
    EXPECT_EQ(denied.pendingCards(), std::vector<Proposal>{proposal("p2")});
    // Still pending, so the card remains a proposal that can be answered.
    const VoiceState still = s.reduce(E{E::proposal{proposal("p1")}});
    EXPECT_TRUE(still.cards[0].is<AskCard::proposal>());
    EXPECT_EQ(VoiceState{}.reduce(E{E::mute{true}}).muted, true) << "mute in any phase";
}

TEST(VoiceMeter, AboutAndWords) {
    // Larger values go down to a multiple of 5, so 23.5 gives 20 and 37 gives 35, never more than
    // is really left. Below 1 the result is 0, and negative values are held there.
    const std::vector<std::pair<double, std::int64_t>> abouts{{20.9, 20}, {23.5, 20}, {25, 25},
                                                              {37, 35},   {-3, 0},    {0.5, 0}};
    for (const auto& [value, want] : abouts)
        EXPECT_EQ(VoiceMeter::about(value), want) << value;
    struct Case {
        VoiceLeft left;
        std::optional<std::string> words;
    };
    // The minutes decide: without them, or with a negative number, there are no words at all, and
    // at 0 the questions left no longer matter. Questions are named only when known. The singular
    // is for 1 alone, so 0 reads "0 questions".
    const std::vector<Case> cases{
        {{1, 1}, "About 1 question or 1 minute of talking left this month."},
        {{0, 3}, "About 0 questions or 3 minutes of talking left this month."},
        {{std::nullopt, 12}, "About 12 minutes of talking left this month."},
        {{std::nullopt, 0}, "No talking left this month."},
        {{5, 0}, "No talking left this month."},
        {{5, std::nullopt}, std::nullopt},
        {{5, -1}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoiceMeter::words(c.left), c.words);
}

} // namespace
} // namespace tandro

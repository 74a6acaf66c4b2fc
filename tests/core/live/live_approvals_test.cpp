/*
 * Exercises LiveApprovals, which folds incoming approval and batch messages into the state shown
 * to the owner. apply() and applyBatch() use sequence numbers to refuse stale messages, and return
 * whether the message was taken. top(), current() and others() then rank what is left, while
 * countdown() turns an entry's time limit and arrival time into remaining seconds. Times are
 * passed in by the tests, so no clock is read. bodyHighlight() stands apart from that state and
 * finds spoken words in a message body.
 */
#include "core/live/live_approvals.hpp"

#include <gtest/gtest.h>

#include <chrono>

using namespace tandro;
using namespace std::chrono_literals;

namespace {

// A fixed instant keeps the countdown arithmetic exact and repeatable.
const WallTime t0 = WallTime(std::chrono::seconds(1'700'000'000));

// Leaves card, reading, undo and ms at their defaults, so a test that depends on one has to set
// it.
VoiceApprovalMessage msg(std::string id, std::int64_t seq,
                         VoiceApprovalPhase phase = VoiceApprovalPhase::waiting) {
    VoiceApprovalMessage m;
    m.id = std::move(id);
    m.seq = seq;
    m.phase = phase;
    return m;
}

VoiceApprovalBatchMessage batch(std::int64_t seq, std::string phase = "offer") {
    VoiceApprovalBatchMessage b;
    b.seq = seq;
    b.phase = std::move(phase);
    return b;
}

VoiceApprovalCard cardWithHeading(std::string heading) {
    VoiceApprovalCard c;
    c.heading = std::move(heading);
    return c;
}

// Keeps the order of the entries, so comparisons against it check sorting as well as membership.
std::vector<std::int64_t> seqs(const std::vector<LiveApprovals::Entry>& entries) {
    std::vector<std::int64_t> out;
    for (const auto& e : entries) {
        out.push_back(e.message.seq);
    }
    return out;
}

} // namespace

TEST(LiveApprovals, StartsEmpty) {
    LiveApprovals live;
    EXPECT_TRUE(live.isEmpty());
    EXPECT_FALSE(live.top());
    EXPECT_TRUE(live.others().empty());
    EXPECT_EQ(live, LiveApprovals{});
}

TEST(LiveApprovals, SequenceRules) {
    LiveApprovals live;
    auto first = msg("a", 3, VoiceApprovalPhase::reading);
    // The middle value, 1, is the line being read; apply() copies it to the entry's own line.
    first.reading = VoiceApprovalMessage::Reading{{"x", "y"}, 1, "u"};
    EXPECT_TRUE(live.apply(first, t0));
    // Moves the line away from 1 so that the restart by the next apply() can be seen.
    live.applyLine("a", 0);
    EXPECT_EQ(live.entries.at("a").line, 0);

    // An equal seq replaces and restarts receivedAt and line; a lower one is refused.
    EXPECT_TRUE(live.apply(first, t0 + 1s));
    EXPECT_EQ(live.entries.at("a").receivedAt, t0 + 1s);
    EXPECT_EQ(live.entries.at("a").line, 1);
    EXPECT_FALSE(live.apply(msg("a", 2, VoiceApprovalPhase::sent), t0 + 2s));
    EXPECT_EQ(live.entries.at("a").message.phase, VoiceApprovalPhase::reading);

    // Without a reading the line starts at 0.
    EXPECT_TRUE(live.apply(msg("a", 4, VoiceApprovalPhase::reading), t0));
    EXPECT_EQ(live.entries.at("a").line, 0);
}

TEST(LiveApprovals, GoneRules) {
    LiveApprovals live;
    // A gone message is accepted and remembered even for an id that was never live, so that a late
    // message cannot bring it up.
    EXPECT_TRUE(live.apply(msg("x", 5, VoiceApprovalPhase::gone), t0));
    EXPECT_TRUE(live.entries.empty());
    EXPECT_EQ(live.goneAt.at("x"), 5);
    EXPECT_TRUE(live.isEmpty());

    // After gone at 5, seq 5 and 4 are refused and 6 is taken. This is stricter than for a live
    // entry, where an equal seq replaces.
    EXPECT_FALSE(live.apply(msg("x", 5), t0));
    EXPECT_FALSE(live.apply(msg("x", 4), t0));
    EXPECT_TRUE(live.apply(msg("x", 6), t0));
    EXPECT_EQ(live.entries.count("x"), 1u);
    // Coming back to life does not erase the mark; a later gone moves it up to 8.
    EXPECT_EQ(live.goneAt.at("x"), 5);

    EXPECT_TRUE(live.apply(msg("x", 8, VoiceApprovalPhase::gone), t0));
    EXPECT_TRUE(live.entries.empty());
    EXPECT_EQ(live.goneAt.at("x"), 8);

    live.reset();
    EXPECT_EQ(live, LiveApprovals{});
}

TEST(LiveApprovals, AMessageWithoutCardKeepsThePreviousOne) {
    LiveApprovals live;
    auto first = msg("a", 1);
    first.card = cardWithHeading("Send invoice");
    live.apply(first, t0);
    live.apply(msg("a", 2, VoiceApprovalPhase::listening), t0);
    // The message with seq 2 carries no card, so card() must come from the one before. Otherwise
    // the content would vanish when the phase changes.
    ASSERT_TRUE(live.entries.at("a").card());
    EXPECT_EQ(live.entries.at("a").card()->heading, "Send invoice");

    auto replaced = msg("a", 3);
    replaced.card = cardWithHeading("Send quote");
    live.apply(replaced, t0);
    EXPECT_EQ(live.entries.at("a").card()->heading, "Send quote");

    live.apply(msg("b", 1), t0);
    // The kept card belongs to its id; b does not inherit the one from a.
    EXPECT_FALSE(live.entries.at("b").card());
}

TEST(LiveApprovals, LinesOnlyWhileReading) {
    LiveApprovals live;
    live.apply(msg("a", 1, VoiceApprovalPhase::listening), t0);
    live.applyLine("a", 3);
    EXPECT_EQ(live.entries.at("a").line, 0);
    // A line for an unknown id is dropped and must not create an entry.
    live.applyLine("nobody", 3);
    EXPECT_EQ(live.entries.size(), 1u);
    live.apply(msg("a", 2, VoiceApprovalPhase::reading), t0);
    live.applyLine("a", 3);
    EXPECT_EQ(live.entries.at("a").line, 3);
}

TEST(LiveApprovals, Batches) {
    LiveApprovals live;
    EXPECT_TRUE(live.applyBatch(batch(5, "done"), t0)); // clears even when there was none
    EXPECT_FALSE(live.batch);
    // Closing leaves no mark behind: an offer with the same seq 5 opens after the done, whereas a
    // gone approval would refuse its own seq.
    EXPECT_TRUE(live.applyBatch(batch(5), t0));
    ASSERT_TRUE(live.batch);
    EXPECT_FALSE(live.isEmpty());
    EXPECT_FALSE(live.applyBatch(batch(4), t0 + 1s));
    EXPECT_EQ(live.batch->receivedAt, t0);
    EXPECT_TRUE(live.applyBatch(batch(5), t0 + 1s));
    EXPECT_EQ(live.batch->receivedAt, t0 + 1s);
    // A stale close is refused too, so the batch with seq 5 stays open.
    EXPECT_FALSE(live.applyBatch(batch(4, "gone"), t0));
    EXPECT_TRUE(live.applyBatch(batch(6, "Offer"), t0)); // only "offer" exactly opens one
    EXPECT_FALSE(live.batch);
}

TEST(LiveApprovals, TopCurrentOthers) {
    LiveApprovals live;
    live.apply(msg("four", 4), t0);
    live.apply(msg("seven", 7), t0);
    live.applyBatch(batch(7), t0);
    ASSERT_TRUE(live.top());
    // On a tie, here 7 against 7, the entry goes before the batch.
    ASSERT_TRUE(std::holds_alternative<LiveApprovals::Entry>(*live.top()));
    EXPECT_EQ(live.current()->id(), "seven");
    EXPECT_EQ(seqs(live.others()), (std::vector<std::int64_t>{4}));

    live.applyBatch(batch(8), t0);
    EXPECT_TRUE(std::holds_alternative<LiveApprovals::Batch>(*live.top()));
    // With the batch on top there is no current entry, and seven moves into others(), which lists
    // the highest seq first.
    EXPECT_FALSE(live.current());
    EXPECT_EQ(seqs(live.others()), (std::vector<std::int64_t>{7, 4}));

    LiveApprovals onlyBatch;
    onlyBatch.applyBatch(batch(-1), t0);
    // Even with nothing to compete with, a batch needs seq 0 or higher to be on top.
    EXPECT_FALSE(onlyBatch.top());
    onlyBatch.applyBatch(batch(0), t0);
    EXPECT_TRUE(onlyBatch.top());
}

TEST(LiveApprovals, OthersLeaveOutFinishedAndDeclinedWithoutUndo) {
    LiveApprovals live;
    live.apply(msg("top", 10), t0);
    live.apply(msg("sent", 1, VoiceApprovalPhase::sent), t0);
    live.apply(msg("failed", 2, VoiceApprovalPhase::failed), t0);
    live.apply(msg("declined", 3, VoiceApprovalPhase::declined), t0);
    auto noUndo = msg("declinedNoUndo", 4, VoiceApprovalPhase::declined);
    noUndo.undo = false;
    live.apply(noUndo, t0);
    auto undo = msg("declinedUndo", 5, VoiceApprovalPhase::declined);
    undo.undo = true;
    live.apply(undo, t0);
    live.apply(msg("replaced", 6, VoiceApprovalPhase::replaced), t0);
    // Seq 10 is on top, so it is not among the others. Sent and failed are finished, and a
    // declined entry stays only when undo is true: unset (3) and false (4) both drop out. That
    // leaves 6 and 5.
    EXPECT_EQ(seqs(live.others()), (std::vector<std::int64_t>{6, 5}));
}

TEST(LiveApprovals, EntryCountdowns) {
    LiveApprovals live;
    auto listening = msg("l", 1, VoiceApprovalPhase::listening);
    listening.ms = 5000;
    live.apply(listening, t0);
    auto c = live.entries.at("l").countdown();
    ASSERT_TRUE(c);
    // Listening has a floor of 15 seconds for the total, while the time left still follows ms: 5
    // of 15 seconds gives a fraction of one third.
    EXPECT_EQ(c->total, 15);
    EXPECT_DOUBLE_EQ(c->fraction(t0), 1.0 / 3);
    EXPECT_EQ(c->seconds(t0), 5);

    auto waiting = msg("w", 2);
    waiting.ms = 30000;
    live.apply(waiting, t0);
    c = live.entries.at("w").countdown();
    EXPECT_EQ(c->total, 30);
    EXPECT_DOUBLE_EQ(c->remaining(t0 + 10500ms), 19.5);
    // 30 minus 10.5 leaves 19.5, and whole seconds round up to 20, so the display does not reach 0
    // while time remains. The fraction uses the unrounded value: 19.5 / 30 = 0.65.
    EXPECT_EQ(c->seconds(t0 + 10500ms), 20);
    EXPECT_DOUBLE_EQ(c->fraction(t0 + 10500ms), 0.65);
    EXPECT_EQ(c->remaining(t0 + 31s), 0);
    EXPECT_EQ(c->seconds(t0 + 31s), 0);
    EXPECT_EQ(c->fraction(t0 + 31s), 0);
    EXPECT_EQ(c->fraction(t0 - 5s), 1); // before the arrival: capped
    // 30 minus 27.99 leaves 2.01, which rounds up to 3.
    EXPECT_EQ(c->seconds(t0 + 27990ms), 3);

    auto zero = msg("z", 3);
    zero.ms = 0;
    live.apply(zero, t0);
    c = live.entries.at("z").countdown();
    // The total is kept just above zero so that the fraction is 0 / 0.001 and not 0 / 0, which
    // would be NaN.
    EXPECT_EQ(c->total, 0.001);
    EXPECT_EQ(c->seconds(t0), 0);
    EXPECT_EQ(c->fraction(t0), 0);

    live.apply(msg("none", 4), t0);
    EXPECT_FALSE(live.entries.at("none").countdown());
}

TEST(LiveApprovals, BatchCountdown) {
    LiveApprovals live;
    auto offer = batch(1);
    offer.ms = 4000;
    live.applyBatch(offer, t0);
    auto c = live.batch->countdown();
    ASSERT_TRUE(c);
    // Batches share the 15-second floor: an offer of 4 seconds still counts against 15.
    EXPECT_EQ(c->total, 15);
    EXPECT_EQ(c->receivedAt, t0);
    offer.ms.reset();
    live.applyBatch(offer, t0);
    EXPECT_FALSE(live.batch->countdown());
}

TEST(LiveCountdown, HugeTimesClamp) {
    const LiveCountdown c(t0, 1e300, 1);
    // Converting a double beyond the int64 range is undefined in C++, so the value has to be
    // clamped before the cast.
    EXPECT_EQ(c.seconds(t0), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(c.fraction(t0), 1);
}

TEST(LiveApprovals, BodyHighlight) {
    const std::string body = "Hi Ana,\nWe can MOVE YOUR BOOKING to Friday at ten. Thanks!";
    const auto range = LiveApprovals::bodyHighlight("  It says: we can move your booking to Friday  ", body);
    ASSERT_TRUE(range);
    // The lead-in does not occur in the body and falls away. The range is half-open and points
    // into the body, so the substring shows the body's capitals, not the spoken text's.
    EXPECT_EQ(body.substr(range->begin, range->end - range->begin), "We can MOVE YOUR BOOKING to Friday");

    // The longest run of words that occurs wins, with its end marks trimmed when it occurs only so.
    const auto tail = LiveApprovals::bodyHighlight("so: Friday at ten! Ok", body);
    ASSERT_TRUE(tail);
    // The body has a full stop after ten, so the match succeeds once the exclamation mark is
    // trimmed. At 13 characters it just clears the minimum of 12.
    EXPECT_EQ(body.substr(tail->begin, tail->end - tail->begin), "Friday at ten");

    // Diacritics and case are ignored; offsets are those of the body's own bytes.
    const std::string accented = "Le caf\xC3\xA9 cr\xC3\xA8me est pr\xC3\xAAt.";
    const auto found = LiveApprovals::bodyHighlight("cafe creme est", accented);
    ASSERT_TRUE(found);
    // Each accented letter takes two bytes, so the match spans 16 bytes against 14 in the query;
    // offsets taken from text with its accents removed would cut it short.
    EXPECT_EQ(accented.substr(found->begin, found->end - found->begin), "caf\xC3\xA9 cr\xC3\xA8me est");

    EXPECT_FALSE(LiveApprovals::bodyHighlight("short one", body)); // every window under 12 characters
    EXPECT_FALSE(LiveApprovals::bodyHighlight("", body));
    EXPECT_FALSE(LiveApprovals::bodyHighlight("It says:", body));
    std::string many;
    for (int i = 0; i < 121; ++i) {
        many += "we can move your booking ";
    }
    // The repeated phrase does occur in the body, so it is the size of the input, 121 times 5
    // words, that gets it refused.
    EXPECT_FALSE(LiveApprovals::bodyHighlight(many, body));
    EXPECT_FALSE(LiveApprovals::bodyHighlight("nothing of this is there", body));
}

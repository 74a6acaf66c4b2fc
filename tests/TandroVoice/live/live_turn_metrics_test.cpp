/*
 * Feeds LiveTurnMetrics hand-picked clock times and checks the report it returns once an answer is
 * heard or a barge-in is settled. On the answer path turnEnded opens a measurement, utterance
 * tells acknowledgements from answers, and played closes it with the delays since the end of
 * speech. On the barge path bargeOnset opens, ducked notes the dip, and stopped, duckLifted or
 * tick settles the outcome. A call that settles nothing returns nullopt, so the order of calls
 * within a test matters.
 */
#include "TandroVoice/live/live_turn_metrics.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::voice;
using Barge = LiveTurnMetrics::Barge;

namespace {

rt::Instant at(double seconds) {
    return rt::Instant{} + rt::secs(seconds);
}

} // namespace

TEST(LiveTurnMetrics, MeasuresTheAnswerAndTheAcknowledgement) {
    LiveTurnMetrics m;
    EXPECT_EQ(m.played("u1", at(1)), std::nullopt);
    // Without an end time there is nothing to measure from: the id is kept, but the playback after
    // it reports nothing.
    m.turnEnded("t0", std::nullopt);
    EXPECT_EQ(m.played("u1", at(1)), std::nullopt);
    m.turnEnded(std::nullopt, at(3));
    EXPECT_EQ(m.turn, "t0");

    m.turnEnded("t1", at(10.0));
    m.utterance("ack1", true);
    m.utterance("ans", false);
    // The part before the colon names the utterance, so both pieces belong to ack1. Only the first
    // sets ackAt: 10.3 - 10.0 gives the 300 ms in the report.
    EXPECT_EQ(m.played("ack1:0", at(10.3)), std::nullopt);
    EXPECT_EQ(m.played("ack1:1", at(10.5)), std::nullopt);
    EXPECT_EQ(m.ackAt, at(10.3));
    const auto report = m.played("ans:0:x", at(10.8));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->turn, "t1");
    EXPECT_EQ(report->speechEndToAnswerMs, 800);
    EXPECT_EQ(report->speechEndToAckMs, 300);
    EXPECT_EQ(report->barge, std::nullopt);
    EXPECT_EQ(m.played("ans:1", at(11)), std::nullopt);

    m.turnEnded("t2", at(20.0));
    EXPECT_EQ(m.played(":ack1:3", at(20.1)), std::nullopt); // first non-empty piece
    EXPECT_EQ(m.ackAt, at(20.1));
}

TEST(LiveTurnMetrics, RoundsWholeMillisecondsNeverNegative) {
    struct Row {
        double answerAt;
        double ms;
    };
    // An answer at 9.8 precedes the end of speech and is held at 0; 123.5 ms rounds up to 124 and
    // 123.4 down to 123.
    for (const Row row : {Row{9.8, 0}, Row{10.1235, 124}, Row{10.1234, 123}}) {
        LiveTurnMetrics m;
        m.turnEnded("t", at(10.0));
        EXPECT_EQ(m.played("a", at(row.answerAt))->speechEndToAnswerMs, row.ms) << row.answerAt;
    }
}

TEST(LiveTurnMetrics, BargeIns) {
    LiveTurnMetrics cut;
    cut.turnEnded("t1", at(1));
    cut.bargeOnset(at(5.0), std::nullopt);
    // A second onset while one is open moves neither the start nor the turn: the dip is 5.12 - 5.0
    // = 120 ms and the stop 5.4 - 5.0 = 400 ms. Likewise only the first ducked counts.
    cut.bargeOnset(at(5.05), "other");
    cut.ducked(at(5.12));
    cut.ducked(at(5.2));
    auto report = cut.stopped(at(5.4));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->turn, "t1");
    EXPECT_EQ(report->bargeDuckMs, 120);
    EXPECT_EQ(report->bargeStopMs, 400);
    EXPECT_EQ(report->barge, Barge::cut);
    EXPECT_EQ(report->speechEndToAnswerMs, std::nullopt);
    EXPECT_EQ(cut.stopped(at(5.5)), std::nullopt);

    LiveTurnMetrics lifted;
    lifted.bargeOnset(at(5.0), "t9");
    EXPECT_EQ(lifted.duckLifted(at(5.5)), std::nullopt); // not dipped: stays open
    EXPECT_TRUE(lifted.onset);
    lifted.ducked(at(5.1));
    report = lifted.duckLifted(at(6.0));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->turn, "t9");
    EXPECT_EQ(report->bargeDuckMs, 100);
    EXPECT_EQ(report->bargeStopMs, std::nullopt);
    EXPECT_EQ(report->barge, Barge::falseAlarm);

    LiveTurnMetrics missed;
    missed.bargeOnset(at(5.0), std::nullopt);
    // Missed needs 1.5 s since the onset and both flags true: 6.49 is 10 ms short, 6.6 has the
    // first flag false, and 6.5 is exactly on the limit.
    EXPECT_EQ(missed.tick(at(6.49), true, true), std::nullopt);
    EXPECT_EQ(missed.tick(at(6.6), false, true), std::nullopt);
    report = missed.tick(at(6.5), true, true);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->turn, "-");
    EXPECT_EQ(report->barge, Barge::missed);
    EXPECT_EQ(report->bargeStopMs, std::nullopt);

    LiveTurnMetrics silent;
    silent.bargeOnset(at(5.0), std::nullopt);
    // With the last flag false an onset that never dipped is dropped without a report, so the stop
    // after it finds nothing open.
    EXPECT_EQ(silent.tick(at(5.1), true, false), std::nullopt);
    EXPECT_EQ(silent.stopped(at(5.2)), std::nullopt);

    LiveTurnMetrics dipped;
    dipped.bargeOnset(at(5.0), std::nullopt);
    dipped.ducked(at(5.1));
    EXPECT_EQ(dipped.tick(at(5.2), true, false), std::nullopt);
    EXPECT_TRUE(dipped.stopped(at(5.3))); // still open after the silent tick
    dipped.bargeOnset(at(7.0), std::nullopt);
    dipped.bargeAbandoned();
    EXPECT_EQ(dipped.stopped(at(7.1)), std::nullopt);
}

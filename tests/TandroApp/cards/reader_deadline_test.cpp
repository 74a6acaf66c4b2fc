/*
 * Checks on a simulated clock how withReaderDeadline bounds a card call that may stay silent.
 * begin spawns bounded on the main queue, and the test then moves time with world.advance or
 * answers through shot. What happened is read from the shared Outcome: an empty result means the
 * call is still waiting, and timeouts counts the runs of the timeout callback.
 */
#include "TandroApp/cards/reader_deadline.hpp"

#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

// A kit call that answers when the test resolves its one-shot.
rt::Task<CardResult> answerOf(rt::OneShot<CardResult> shot) {
    co_return co_await shot.wait();
}

struct Outcome {
    std::optional<CardResult> result;
    int timeouts = 0;
    rt::Instant firedAt{};
};

// Parameters are taken by value because the coroutine outlives the call that spawned it;
// references to begin's arguments would dangle after the first suspension.
rt::Task<void> bounded(double idle, std::function<rt::Instant()> activity, rt::OneShot<CardResult> shot,
                       std::shared_ptr<Outcome> run) {
    rt::Task<CardResult> call = withReaderDeadline<CardResult>(
        idle, std::move(activity),
        [run] {
            ++run->timeouts;
            run->firedAt = rt::clock().now();
        },
        CardResult::failed{ReaderFailure::timedOut, std::nullopt}, [shot] { return answerOf(shot); });
    run->result = co_await std::move(call);
}

const CardResult timedOut = CardResult::failed{ReaderFailure::timedOut, std::nullopt};
const CardResult paid = CardResult::approved{"pi_7", std::string("visa"), std::string("4242")};

struct ReaderDeadlineTest : ::testing::Test {
    rt::test::World world;
    rt::OneShot<CardResult> shot;
    std::shared_ptr<Outcome> run = std::make_shared<Outcome>();
    rt::Instant start = world.now();

    void begin(double idle, std::function<rt::Instant()> activity = {}) {
        rt::spawn(rt::mainQueue(), bounded(idle, std::move(activity), shot, run));
        world.runUntilIdle();
    }
    double firedAfter() const { return rt::toSecs(run->firedAt - start); }
};

TEST_F(ReaderDeadlineTest, AnAnswerBeforeTheDeadlineIsTheResultAndNothingTimesOut) {
    begin(60);
    world.advance(rt::secs(30));
    shot.resolve(paid);
    world.runUntilIdle();
    EXPECT_EQ(run->result, paid);
    // Going well past 60 s shows that the answer also ended the deadline, not just the wait.
    world.advance(rt::secs(120));
    EXPECT_EQ(run->timeouts, 0);
}

TEST_F(ReaderDeadlineTest, TheIdleDeadlineFiresWithinOneStepOfItsEnd) {
    struct Case {
        double idle;
        double earliest;
        double latest;
    };
    // The allowed window is one step wide: 0.25 s at 60 s idle, 0.02 s at 1 s and at 0.
    for (const Case c : {Case{60, 60, 60.25}, Case{1, 1, 1.02}, Case{0, 0, 0.02}}) {
        SCOPED_TRACE(c.idle);
        rt::OneShot<CardResult> own;
        auto result = std::make_shared<Outcome>();
        const rt::Instant from = world.now();
        rt::spawn(rt::mainQueue(), bounded(c.idle, {}, own, result));
        world.runUntilIdle();
        // 1 s waits in 0.02 s steps: not yet at 0.99 s.
        if (c.idle == 1) {
            world.advance(rt::secs(0.99));
            EXPECT_FALSE(result->result);
        }
        // Takes off the time already spent, so each case ends one second past its latest: for idle
        // 1 that is 2.02 - 0.99 = 1.03 s.
        world.advance(rt::secs(c.latest + 1) - (world.now() - from));
        ASSERT_EQ(result->result, timedOut);
        EXPECT_EQ(result->timeouts, 1);
        EXPECT_GE(rt::toSecs(result->firedAt - from), c.earliest - 1e-9);
        EXPECT_LE(rt::toSecs(result->firedAt - from), c.latest + 1e-9);
    }
}

TEST_F(ReaderDeadlineTest, ActivityMovesTheDeadlineAndActivityInTheFutureHoldsItOff) {
    rt::Instant last = start + rt::secs(50);
    begin(60, [&last] { return last; });
    world.advance(rt::secs(100));
    EXPECT_FALSE(run->result); // 50 s + 60 s not yet passed
    world.advance(rt::secs(10.25));
    ASSERT_EQ(run->result, timedOut);
    EXPECT_GE(firedAfter(), 110);
    EXPECT_LE(firedAfter(), 110.25);
}

TEST_F(ReaderDeadlineTest, AWallClockJumpNeitherFiresItNorHoldsItOff) {
    begin(60);
    // A deadline on wall time would fire at this jump, and the later jump back would postpone it;
    // only the advanced 59.5 + 0.75 = 60.25 s may count.
    world.jumpWall(rt::secs(3600));
    world.advance(rt::secs(59.5));
    EXPECT_FALSE(run->result);
    world.jumpWall(-rt::secs(7200));
    world.advance(rt::secs(0.75));
    EXPECT_EQ(run->result, timedOut);
}

TEST_F(ReaderDeadlineTest, ALateAnswerIsDroppedButLoggedWithItsPaymentIntent) {
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    begin(1);
    world.advance(rt::secs(2));
    ASSERT_EQ(run->result, timedOut);
    shot.resolve(paid);
    world.runUntilIdle();
    world.advance(rt::secs(5));
    EXPECT_EQ(run->result, timedOut);
    EXPECT_EQ(run->timeouts, 1);
    // The caller already has timedOut, so this one error record is where the late approval shows
    // up, and it must carry pi_7.
    const auto records = sink->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, log::Level::error);
    EXPECT_NE(records[0].message.find("pi_7"), std::string::npos);
}

} // namespace
} // namespace tandro

/*
 * Exercises a stream that carries integers from a producer's continuation to a consumer awaiting
 * next(). Elements yielded before anyone asks are buffered, and the end, with or without an error,
 * comes after them. Either side can end the stream; the termination handler then runs once, and a
 * producer task owned by the stream is cancelled. The consumer writes what it saw into a shared
 * record that the tests read after running the world.
 */
#include "base/async/async.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tandro;

namespace {

using Stream = rt::AsyncStream<int>;

// A stream that ends normally sets ended; one that fails leaves it false and puts the exception's
// text in error.
struct Seen {
    std::vector<int> values;
    bool ended = false;
    std::string error;
};

// Holds a share of the stream in its frame, so the stream lives at least as long as this coroutine
// waits on it.
rt::Task<void> consume(std::shared_ptr<Stream> stream, std::shared_ptr<Seen> seen) {
    try {
        while (true) {
            auto v = co_await stream->next();
            // An empty result is the normal end, which a cancelled consumer gets too. A producer's
            // error is thrown out of next() instead and skips the line that sets ended.
            if (!v) {
                break;
            }
            seen->values.push_back(*v);
        }
        seen->ended = true;
    } catch (const std::runtime_error& e) {
        seen->error = e.what();
    }
}

rt::Task<void> produceEverySecond(Stream::Continuation out, std::shared_ptr<int> produced) {
    for (int i = 1; i <= 100; ++i) {
        const bool slept = co_await rt::sleepFor(rt::secs(1));
        // A cut sleep means the task was cancelled; leaving here keeps a late element from being
        // counted and yielded.
        if (!slept) {
            co_return;
        }
        // Counts whether or not the stream accepts the element, so the counter would show a
        // producer that went on after the end.
        ++*produced;
        out.yield(i);
    }
}

} // namespace

TEST(AsyncStream, DeliversBufferedElementsInOrderThenTheEnd) {
    rt::test::World world;
    auto [stream, out] = Stream::make();
    auto terminated = std::make_shared<int>(0);
    out.onTermination([terminated] { ++*terminated; });
    EXPECT_TRUE(out.yield(1));
    EXPECT_TRUE(out.yield(2));
    out.finish();
    // The handler has run inside finish, with two elements still unread and the world not yet run.
    EXPECT_EQ(*terminated, 1);
    // Refused after the end, while 1 and 2 stay in the buffer for the consumer.
    EXPECT_FALSE(out.yield(3));
    auto seen = std::make_shared<Seen>();
    world.run(consume(std::make_shared<Stream>(std::move(stream)), seen));
    EXPECT_EQ(seen->values, (std::vector<int>{1, 2}));
    EXPECT_TRUE(seen->ended);
    EXPECT_EQ(*terminated, 1);
}

TEST(AsyncStream, ThrowsTheProducersErrorAfterTheBuffer) {
    rt::test::World world;
    auto [stream, out] = Stream::make();
    out.yield(7);
    // The error queues up behind the 7, so the consumer gets the value first and the exception on
    // its next call.
    out.finish(std::make_exception_ptr(std::runtime_error("dropped")));
    auto seen = std::make_shared<Seen>();
    world.run(consume(std::make_shared<Stream>(std::move(stream)), seen));
    EXPECT_EQ(seen->values, (std::vector<int>{7}));
    EXPECT_EQ(seen->error, "dropped");
}

TEST(AsyncStream, TerminationRunsOnceWhicheverSideEndsIt) {
    enum class End { producerFinishes, consumerCancelled, consumerDropsStream, lastContinuationGone };
    for (const End end : {End::producerFinishes, End::consumerCancelled, End::consumerDropsStream,
                          End::lastContinuationGone}) {
        rt::test::World world;
        auto terminated = std::make_shared<int>(0);
        auto seen = std::make_shared<Seen>();
        std::optional<Stream::Continuation> out;
        std::shared_ptr<Stream> stream;
        {
            // The inner scope destroys the local continuation c. Without it a second copy would
            // stay alive and out.reset() below would not drop the last one.
            auto [s, c] = Stream::make();
            stream = std::make_shared<Stream>(std::move(s));
            out.emplace(c);
        }
        out->onTermination([terminated] { ++*terminated; });
        auto consumer = rt::spawn(rt::mainQueue(), consume(stream, seen));
        // Lets the consumer reach next() and wait there, so the element yielded next wakes a
        // waiting reader and is not merely buffered.
        world.runUntilIdle();
        out->yield(1);
        world.runUntilIdle();
        switch (end) {
        case End::producerFinishes:
            out->finish();
            // A second finish must not run the handler again.
            out->finish();
            break;
        case End::consumerCancelled:
            consumer.cancel();
            break;
        case End::consumerDropsStream:
            // The consumer also holds the stream, so it has to end first. Dropping the stream
            // after that must not count a second termination.
            consumer.cancel();
            world.runUntilIdle();
            stream.reset();
            break;
        case End::lastContinuationGone:
            out.reset();
            break;
        }
        world.runUntilIdle();
        EXPECT_EQ(*terminated, 1) << static_cast<int>(end);
        EXPECT_TRUE(consumer.done());
        EXPECT_EQ(seen->values, (std::vector<int>{1}));
        EXPECT_TRUE(seen->ended) << "a cancelled consumer sees the end, without an error";
        EXPECT_TRUE(seen->error.empty());
        // Empty in the lastContinuationGone case, where no continuation is left to ask.
        if (out) {
            EXPECT_FALSE(out->yield(2));
            EXPECT_TRUE(out->ended());
        }
        // Drops the test's own share last; a stream that has already ended must not run its
        // handler again.
        stream.reset();
        EXPECT_EQ(*terminated, 1);
    }
}

TEST(AsyncStream, EndingTheStreamCancelsItsProducerTask) {
    rt::test::World world;
    auto produced = std::make_shared<int>(0);
    auto stream = std::make_shared<Stream>(Stream::withProducer(
        rt::pool(), [produced](Stream::Continuation out) { return produceEverySecond(out, produced); }));
    auto seen = std::make_shared<Seen>();
    auto consumer = rt::spawn(rt::mainQueue(), consume(stream, seen));
    // The producer yields at 1, 2 and 3 s, and is then asleep until 4 s.
    world.advance(rt::secs(3));
    EXPECT_EQ(seen->values, (std::vector<int>{1, 2, 3}));
    consumer.cancel();
    stream.reset();
    world.runUntilIdle();
    // The producer's sleep would be the one remaining deadline. With none left its task has been
    // stopped, and the 5 s that follow add nothing to the count.
    EXPECT_FALSE(world.nextDeadline()) << "the producer's sleep was cut";
    world.advance(rt::secs(5));
    EXPECT_EQ(*produced, 3);
}

TEST(AsyncStream, AProducerTaskThatEndsFinishesTheStream) {
    rt::test::World world;
    auto stream = std::make_shared<Stream>(
        Stream::withProducer(rt::pool(), [](Stream::Continuation out) -> rt::Task<void> {
            // The outer lambda is a plain function that calls a capture-free coroutine, so the
            // continuation is stored in that coroutine's frame and lasts across the sleep.
            return [](Stream::Continuation o) -> rt::Task<void> {
                o.yield(1);
                co_await rt::sleepFor(rt::secs(1));
                // An exception that leaves the producer becomes the stream's error: the consumer
                // gets 1 at once and "lost" a second later.
                throw std::runtime_error("lost");
            }(out);
        }));
    auto seen = std::make_shared<Seen>();
    world.run(consume(stream, seen));
    EXPECT_EQ(seen->values, (std::vector<int>{1}));
    EXPECT_EQ(seen->error, "lost");
}

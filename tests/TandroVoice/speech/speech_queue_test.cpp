/*
 * Checks a queue that fetches audio for sentences ahead of time and hands the pieces out in order
 * through next(). The fake fetcher sleeps on the test world's clock, so a test sets the exact
 * moment at which a fetch ends, an idle wait runs out or a cancel falls. next() gives an empty
 * optional both when the queue is over and when an idle wait times out. The last test fetches from
 * a speech synthesizer instead.
 */
#include "TandroVoice/speech/speech_queue.hpp"

#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace tandro::voice {
namespace {

using Piece = SpeechQueue::Piece;

/// Fetches that take a set time each (1 s unless told otherwise) and record when they start and whether
/// they were cancelled.
struct Fetcher {
    std::map<std::string, double> seconds;
    // Texts whose fetch throws, after its full sleep rather than at once.
    std::set<std::string> failing;
    std::vector<std::string> started;
    std::vector<std::string> cancelled;

    // Static, with the text by value: a coroutine's parameters live in its own frame, so the fetch
    // depends on neither the caller's string nor the function object that started it.
    static rt::Task<Bytes> run(Fetcher* self, std::string text) {
        self->started.push_back(text);
        const auto it = self->seconds.find(text);
        const bool slept = co_await rt::sleepFor(rt::secs(it == self->seconds.end() ? 1.0 : it->second));
        // A cancelled sleep returns false instead of throwing, so the cancel has to be passed on
        // by hand.
        if (!slept) {
            self->cancelled.push_back(text);
            throw rt::Cancelled();
        }
        if (self->failing.contains(text)) {
            throw std::runtime_error("no audio for " + text);
        }
        // The audio is the text's own bytes, so a test can tell whose audio it got.
        co_return Bytes(text.begin(), text.end());
    }

    SpeechQueue::Fetch fetch() {
        return [this](std::string text) { return run(this, std::move(text)); };
    }
};

Bytes bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

/// Runs next() in the background and keeps what it gave.
struct Player {
    // The outer optional is empty until next() returns; the inner one is empty when next() gave no
    // piece. Check done and error before reading through it.
    std::optional<std::optional<Piece>> got;
    std::exception_ptr error;
    bool done = false;

    // Shares ownership of the queue, so the queue lives until next() returns. done is set after an
    // exception too.
    static rt::Task<void> once(std::shared_ptr<SpeechQueue> queue, Player* self) {
        try {
            self->got = co_await queue->next();
        } catch (...) {
            self->error = std::current_exception();
        }
        self->done = true;
    }
};

// A count of 0 is raised to 1, so "a" is fetched before a player asks for it.
TEST(SpeechQueue, KeepsAtLeastOneFetchAhead) {
    Fetcher fetcher; // outlives the world, whose end still runs what the queue started, as the players do
    rt::test::World world;
    auto queue = std::make_shared<SpeechQueue>(0, rt::secs(5), fetcher.fetch());
    queue->enqueue({"a", "b", "c"});
    world.runUntilIdle();
    EXPECT_EQ(fetcher.started, std::vector<std::string>{"a"});
}

// The count of 2 covers fetches the player hasn't taken, whether done or not: "s2" is ready after
// 0.5 s, yet "s3" starts only once "s1" is taken. The slow "s1" still comes out first.
TEST(SpeechQueue, PrefetchesAheadInOrder) {
    Fetcher fetcher;
    rt::test::World world;
    fetcher.seconds = {{"s1", 3.0}, {"s2", 0.5}};
    auto queue = std::make_shared<SpeechQueue>(2, rt::secs(5), fetcher.fetch());
    queue->enqueue({"s1", "s2", "s3", "s4", "s5"});
    world.runUntilIdle();
    EXPECT_EQ(fetcher.started, (std::vector<std::string>{"s1", "s2"}));
    queue->finish();
    const auto first = world.run(queue->next());
    EXPECT_EQ(first, (Piece{0, "s1", bytes("s1")}));
    EXPECT_EQ(fetcher.started, (std::vector<std::string>{"s1", "s2", "s3"}));
    std::vector<std::int64_t> indices;
    while (auto piece = world.run(queue->next())) {
        indices.push_back(piece->index);
    }
    EXPECT_EQ(indices, (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(queue->handedOut(), 5);
}

// An empty list, a finished queue and a cancelled queue make enqueue() do nothing, without an
// error.
TEST(SpeechQueue, IgnoredEnqueues) {
    Fetcher fetcher;
    rt::test::World world;
    auto queue = std::make_shared<SpeechQueue>(1, rt::secs(5), fetcher.fetch());
    queue->enqueue({});
    queue->finish();
    queue->enqueue({"late"});
    EXPECT_TRUE(queue->sentences().empty());
    EXPECT_TRUE(queue->isFinished());
    auto cancelled = std::make_shared<SpeechQueue>(1, rt::secs(5), fetcher.fetch());
    cancelled->cancel();
    cancelled->enqueue({"late"});
    EXPECT_TRUE(cancelled->sentences().empty());
    EXPECT_FALSE(world.run(cancelled->next()));
}

TEST(SpeechQueue, AWaitingPlayerWakesOnEnqueue) {
    Fetcher fetcher;
    Player player;
    rt::test::World world;
    auto queue = std::make_shared<SpeechQueue>(1, rt::secs(5), fetcher.fetch());
    rt::spawn(rt::mainQueue(), Player::once(queue, &player));
    world.advance(rt::secs(2));
    EXPECT_FALSE(player.done);
    queue->enqueue({"hi"});
    world.advance(rt::secs(1));
    ASSERT_TRUE(player.done);
    EXPECT_EQ(*player.got, (Piece{0, "hi", bytes("hi")}));
}

// The 5 s limit belongs to the one call. The queue stays open, as isFinished() shows, so the
// player can call next() again and get later sentences.
TEST(SpeechQueue, IdleTimeoutEndsOnlyThatCall) {
    Fetcher fetcher;
    Player player;
    rt::test::World world;
    auto queue = std::make_shared<SpeechQueue>(1, rt::secs(5), fetcher.fetch());
    rt::spawn(rt::mainQueue(), Player::once(queue, &player));
    world.advance(rt::secs(4.999));
    EXPECT_FALSE(player.done);
    world.advance(rt::secs(0.001));
    ASSERT_TRUE(player.done);
    EXPECT_EQ(*player.got, std::nullopt);
    EXPECT_FALSE(queue->isFinished());
    queue->enqueue({"again"});
    EXPECT_EQ(world.run(queue->next())->text, "again");
}

TEST(SpeechQueue, AStaleIdleTimerDoesNotEndALaterWait) {
    Fetcher fetcher;
    Player first;
    Player second;
    rt::test::World world;
    fetcher.seconds = {{"a", 0.0}};
    auto queue = std::make_shared<SpeechQueue>(1, rt::secs(5), fetcher.fetch());
    rt::spawn(rt::mainQueue(), Player::once(queue, &first));
    world.advance(rt::secs(3));
    queue->enqueue({"a"}); // wakes the first wait; its timer is still set for t = 5
    world.runUntilIdle();
    ASSERT_TRUE(first.done);
    // This wait starts at t = 3 and ends at t = 8: still open at 5.5, over by 8.5.
    rt::spawn(rt::mainQueue(), Player::once(queue, &second));
    world.advance(rt::secs(2.5)); // past the first timer, inside the second wait's own 5 s
    EXPECT_FALSE(second.done);
    world.advance(rt::secs(3));
    EXPECT_TRUE(second.done);
}

// finish() stops new sentences but drops none already queued. Indexes run on across enqueue()
// calls, so "c" is 2.
TEST(SpeechQueue, FinishDeliversTheRestThenEnds) {
    Fetcher fetcher;
    rt::test::World world;
    auto queue = std::make_shared<SpeechQueue>(1, rt::secs(5), fetcher.fetch());
    queue->enqueue({"a", "b"});
    EXPECT_EQ(world.run(queue->next())->index, 0);
    queue->enqueue({"c"});
    queue->finish();
    EXPECT_EQ(world.run(queue->next())->text, "b");
    EXPECT_EQ(world.run(queue->next())->index, 2);
    EXPECT_FALSE(world.run(queue->next()));
}

// The player is woken at once, at 1 s, and doesn't sit out the rest of its 5 s.
TEST(SpeechQueue, FinishWakesAWaitingPlayer) {
    Fetcher fetcher;
    Player player;
    rt::test::World world;
    auto queue = std::make_shared<SpeechQueue>(1, rt::secs(5), fetcher.fetch());
    rt::spawn(rt::mainQueue(), Player::once(queue, &player));
    world.advance(rt::secs(1));
    queue->finish();
    world.runUntilIdle();
    ASSERT_TRUE(player.done);
    EXPECT_EQ(*player.got, std::nullopt);
}

TEST(SpeechQueue, CancelEndsAWaitAndDiscardsAudioInFlight) {
    Fetcher fetcher;
    Player idle;
    Player player;
    rt::test::World world;
    auto waiting = std::make_shared<SpeechQueue>(1, rt::secs(5), fetcher.fetch());
    rt::spawn(rt::mainQueue(), Player::once(waiting, &idle));
    world.advance(rt::secs(1));
    waiting->cancel();
    world.runUntilIdle();
    ASSERT_TRUE(idle.done);
    EXPECT_EQ(*idle.got, std::nullopt);

    auto fetching = std::make_shared<SpeechQueue>(1, rt::secs(5), fetcher.fetch());
    fetching->enqueue({"x", "y"});
    rt::spawn(rt::mainQueue(), Player::once(fetching, &player));
    world.advance(rt::secs(0.5));
    fetching->cancel(); // "y" waits in the queue and is cancelled; "x" is the player's and runs on
    // "x" completes here, after its full second, but its audio is thrown away and the player gets
    // no piece.
    world.advance(rt::secs(0.5));
    ASSERT_TRUE(player.done);
    EXPECT_EQ(*player.got, std::nullopt);
    EXPECT_EQ(fetcher.cancelled, std::vector<std::string>{"y"});
    EXPECT_EQ(fetching->sentences().size(), 2u);
}

// The failure reaches the call that took the fetch, and the next call goes on. The index counts
// pieces handed out, not sentences, so "three" is 1 and can't be used to look up sentences().
TEST(SpeechQueue, AFailedFetchThrowsAndTheQueueGoesOn) {
    Fetcher fetcher;
    rt::test::World world;
    fetcher.failing = {"two"};
    auto queue = std::make_shared<SpeechQueue>(2, rt::secs(5), fetcher.fetch());
    queue->enqueue({"one", "two", "three"});
    queue->finish();
    EXPECT_EQ(world.run(queue->next())->index, 0);
    EXPECT_THROW(world.run(queue->next()), std::runtime_error);
    EXPECT_EQ(world.run(queue->next()), (Piece{1, "three", bytes("three")}));
}

// Unlike cancel() on the queue, which lets the player's fetch run on, cancelling the player's own
// task stops that fetch. The exception then lands in error.
TEST(SpeechQueue, CancellingThePlayerCancelsItsFetch) {
    Fetcher fetcher;
    Player player;
    rt::test::World world;
    auto queue = std::make_shared<SpeechQueue>(1, rt::secs(5), fetcher.fetch());
    queue->enqueue({"x"});
    auto handle = rt::spawn(rt::mainQueue(), Player::once(queue, &player));
    world.advance(rt::secs(0.5));
    handle.cancel();
    world.runUntilIdle();
    ASSERT_TRUE(player.done);
    EXPECT_EQ(fetcher.cancelled, std::vector<std::string>{"x"});
    EXPECT_TRUE(player.error);
}

} // namespace
} // namespace tandro::voice

#include "TandroVoice/speech/speech_fetch.hpp"
#include "platform/speech/fake_speech_synthesizer.hpp"

namespace tandro::voice {
namespace {

// A synthesizer failure behaves like the fake fetcher's: it ends one call, and "Bye." still
// follows. The failed text is listed as spoken too, since the synthesizer did receive it.
TEST(SpeechQueue, FetchesOnASynthesizer) {
    rt::test::World world;
    rt::SerialQueue speech("speech");
    auto synthesizer = std::make_shared<platform::FakeSpeechSynthesizer>();
    synthesizer->failing = {"Bad."};
    auto queue = std::make_shared<SpeechQueue>(2, rt::secs(5), synthesizingFetch(synthesizer, speech));
    queue->enqueue({"Hello.", "Bad.", "Bye."});
    queue->finish();
    EXPECT_EQ(world.run(queue->next()), (Piece{0, "Hello.", bytes("Hello.")}));
    EXPECT_THROW(world.run(queue->next()), platform::PlatformException);
    EXPECT_EQ(world.run(queue->next())->text, "Bye.");
    EXPECT_EQ(synthesizer->spoken(), (std::vector<std::string>{"Hello.", "Bad.", "Bye."}));
}

} // namespace
} // namespace tandro::voice

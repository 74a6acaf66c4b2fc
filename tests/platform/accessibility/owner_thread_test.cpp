#include "platform/accessibility/owner_thread.hpp"

#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tandro::platform {
namespace {

using namespace std::chrono_literals;
using rt::test::World;

// A job's calls, each let through by the test once it has moved the virtual clock on.
class Steps {
public:
    // For the job: counts a call and, while `go` holds, waits for the test's word; answers `go`.
    bool next(bool go) {
        std::unique_lock hold(lock_);
        ++asked_;
        stopped_ = !go;
        changed_.notify_all();
        changed_.wait(hold, [&] { return !go || given_ >= asked_; });
        return go;
    }
    // For the test: waits until the job has come to its n-th call; false once it stopped instead.
    bool waitAsked(int n) {
        std::unique_lock hold(lock_);
        changed_.wait(hold, [&] { return asked_ >= n; });
        return !stopped_;
    }
    void give() {
        std::lock_guard hold(lock_);
        ++given_;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int asked_ = 0;
    int given_ = 0;
    bool stopped_ = false;
};

// How many jobs are inside the library at once, and the most there ever were.
struct Inside {
    std::atomic<int> now = 0;
    std::atomic<int> most = 0;
    void enter() {
        const int n = ++now;
        int seen = most;
        while (n > seen && !most.compare_exchange_weak(seen, n)) {
        }
    }
    void leave() { --now; }
};

// One library call of a job's: through the gate before and after it, counted inside meanwhile.
template <class F> void libraryCall(Inside& inside, F&& f) {
    OwnerThread::gate();
    inside.enter();
    f();
    inside.leave();
    OwnerThread::gate();
}

// Tells when the thread it was first touched on ends.
struct ThreadEnd {
    std::shared_ptr<std::promise<void>> ended;
    ~ThreadEnd() {
        if (ended) {
            ended->set_value();
        }
    }
    static void tell(std::shared_ptr<std::promise<void>> ended) {
        static thread_local ThreadEnd end;
        end.ended = std::move(ended);
    }
};

// A job stuck inside one call until the test lets it go; what `alive` told it once it came back. Then it
// goes on with `then`, if set.
struct Stuck {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::shared_ptr<std::promise<bool>> cameBack = std::make_shared<std::promise<bool>>();
    std::shared_ptr<std::promise<void>> started = std::make_shared<std::promise<void>>();
    std::function<void()> then;
    std::function<int()> job() {
        return [released = released, back = cameBack, started = started, then = then] {
            started->set_value();
            released.wait();
            back->set_value(OwnerThread::alive());
            if (then) {
                then();
            }
            return 1;
        };
    }
    std::optional<int> answer = 0;
    // Its caller, asking on a thread of its own; back once the job is stuck and the caller waits.
    std::thread askOf(OwnerThread& owner, World& world) {
        std::thread caller([this, &owner] { answer = owner.run(job()); });
        started->get_future().wait();
        world.waitUntilParked(1);
        return caller;
    }
    // Lets it go: false when, back from the call, it was told to make no more.
    bool letGo() {
        release.set_value();
        return cameBack->get_future().get();
    }
};

TEST(OwnerThread, JobsRunOneAtATimeOnOneThreadAndAnInnerRunRunsInPlace) {
    OwnerThread owner(10s);
    const auto first = owner.run([] { return std::this_thread::get_id(); });
    ASSERT_TRUE(first);
    EXPECT_NE(*first, std::this_thread::get_id());
    EXPECT_EQ(owner.run([] { return std::this_thread::get_id(); }), first);
    OwnerThread* self = &owner;
    EXPECT_EQ(owner.run([self] { return *self->run([] { return std::string("inner"); }); }), "inner");
}

TEST(OwnerThread, ASlowJobThatStillMakesCallsKeepsItsThreadAndTheNextWaitsUntilItIsBack) {
    World world(World::Threads::real);
    OwnerThread owner(10s, 3, rt::clock());
    Inside inside;
    Steps steps;
    std::atomic<std::thread::id> slowOn{};
    // Twelve calls of a second each, past its budget and its caller's bound (a library slower than its
    // limits): it goes on making calls all the while.
    std::optional<int> slow;
    std::thread first([&] {
        slow = owner.run([&] {
            inside.enter();
            slowOn = std::this_thread::get_id();
            for (int i = 0; i < 12; ++i) {
                steps.next(OwnerThread::alive());
            }
            inside.leave();
            return 12;
        });
    });
    std::optional<std::thread::id> next;
    std::thread second;
    world.waitUntilParked(1);
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(steps.waitAsked(i));
        world.advance(1s);
        if (i == 6) {
            second = std::thread([&] {
                next = owner.run([&] {
                    inside.enter();
                    inside.leave();
                    return std::this_thread::get_id();
                });
            });
            world.waitUntilParked(2);
        }
        if (i == 10) {
            first.join(); // its bound has passed
        }
        steps.give();
    }
    second.join();
    EXPECT_EQ(slow, std::nullopt) << "its caller's bound passed: could not read";
    ASSERT_TRUE(next) << "asked at 6 s, answered at 12 s, inside its own bound";
    EXPECT_EQ(*next, slowOn.load()) << "the slow job's thread was not left behind";
    EXPECT_EQ(inside.most, 1) << "never two jobs inside the library at once";
}

TEST(OwnerThread, AWalkEndsWhenItsBudgetOfHalfTheBoundIsSpent) {
    World world(World::Threads::real);
    OwnerThread owner(10s, 3, rt::clock());
    Steps steps;
    std::optional<int> calls;
    std::thread caller([&] {
        calls = owner.run([&] {
            int n = 0;
            while (steps.next(OwnerThread::more())) {
                ++n;
            }
            return n;
        });
    });
    for (int i = 1; steps.waitAsked(i); ++i) {
        world.advance(1s);
        steps.give();
    }
    caller.join();
    EXPECT_EQ(calls, 5) << "calls from 0 to 4 s; at 5 s its budget is spent and its caller answered";
}

TEST(OwnerThread, AThreadStuckInOneCallForTheWholeBoundIsLeftBehindAndTheNextJobRunsOnANewOne) {
    World world(World::Threads::real);
    OwnerThread owner(10s, 3, rt::clock());
    const auto before = owner.run([] { return std::this_thread::get_id(); });
    Stuck stuck;
    std::thread first = stuck.askOf(owner, world);
    world.advance(1s);
    std::optional<std::thread::id> after;
    std::thread second([&] { after = owner.run([] { return std::this_thread::get_id(); }); });
    world.waitUntilParked(2);
    // At 10 s the stuck job has made no call for the whole bound; the job queued behind it moves on.
    world.advance(9s);
    first.join();
    second.join();
    EXPECT_EQ(stuck.answer, std::nullopt);
    ASSERT_TRUE(after) << "answered within its own bound";
    EXPECT_NE(*after, *before);
    EXPECT_FALSE(stuck.letGo()) << "back from its call, the thread left behind makes no more";
    EXPECT_EQ(owner.run([] { return 7; }), 7);
}

TEST(OwnerThread, AJobLeftBehindMakesNoMoreCallsOnceBackAndItsThreadEndsWhileTheNewOneIsInTheLibrary) {
    World world(World::Threads::real);
    OwnerThread owner(10s, 3, rt::clock());
    Inside inside;
    std::atomic<int> pastTheGate = 0;
    auto ended = std::make_shared<std::promise<void>>();
    auto threadEnded = ended->get_future();
    Stuck stuck;
    stuck.then = [&inside, &pastTheGate, ended] {
        ThreadEnd::tell(ended);
        OwnerThread::gate();
        ++pastTheGate;
        libraryCall(inside, [] {});
    };
    std::thread first = stuck.askOf(owner, world);
    world.advance(10s);
    first.join();
    EXPECT_EQ(stuck.answer, std::nullopt);
    // The new thread's job is inside the library when the stuck call comes back.
    Steps steps;
    std::optional<int> calls;
    std::thread second([&] {
        calls = owner.run([&] {
            for (int i = 0; i < 3; ++i) {
                libraryCall(inside, [&] { steps.next(true); });
            }
            return 3;
        });
    });
    ASSERT_TRUE(steps.waitAsked(1));
    EXPECT_FALSE(stuck.letGo());
    threadEnded.wait();
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(steps.waitAsked(i));
        steps.give();
    }
    second.join();
    EXPECT_EQ(pastTheGate, 0) << "back from its call, its job ended at the gate";
    EXPECT_EQ(inside.most, 1) << "never two threads inside the library at once";
    EXPECT_EQ(calls, 3) << "the new thread's job ran meanwhile";
}

TEST(OwnerThread, PastItsSparesCallsAreAnsweredAtOnceUntilAPauseHasGoneByThenItTriesAgain) {
    World world(World::Threads::real);
    OwnerThread owner(10s, 1, rt::clock());
    Stuck stuck;
    std::thread first = stuck.askOf(owner, world);
    world.advance(10s);
    first.join();
    EXPECT_EQ(stuck.answer, std::nullopt);
    // No thread is left to take a job: the answer comes at once, without one.
    std::atomic<bool> ran = false;
    EXPECT_EQ(owner.run([&ran] {
        ran = true;
        return 1;
    }),
              std::nullopt);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(owner.post([] {}));
    world.advance(59s);
    EXPECT_FALSE(owner.post([] {}));
    world.advance(1s);
    EXPECT_EQ(owner.run([] { return 7; }), 7) << "a minute on, a new thread is tried";
    EXPECT_FALSE(stuck.letGo());
}

TEST(OwnerThread, EachStallInARowDoublesThePauseAndACallAnsweredAgainBringsItBackToTheFirst) {
    World world(World::Threads::real);
    OwnerThread owner(10s, 1, rt::clock());
    std::vector<std::unique_ptr<Stuck>> stalls;
    // A thread stuck for its whole bound; then the time calls are answered at once, told and kept.
    const auto stall = [&]() -> rt::Duration {
        auto stuck = std::make_unique<Stuck>();
        std::thread caller = stuck->askOf(owner, world);
        world.advance(10s);
        caller.join();
        EXPECT_EQ(stuck->answer, std::nullopt);
        stalls.push_back(std::move(stuck));
        const rt::Duration told = owner.pauseLeft();
        world.advance(told - 1s);
        EXPECT_FALSE(owner.post([] {})) << "refused for the whole pause";
        EXPECT_EQ(owner.pauseLeft(), 1s);
        world.advance(1s);
        EXPECT_EQ(owner.pauseLeft(), rt::Duration::zero());
        return told;
    };
    for (const auto pause : {60s, 120s, 240s, 480s, 960s, 960s})
        EXPECT_EQ(stall(), pause);
    // A long good run: the bus answers every call.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(owner.run([] { return 7; }), 7);
        world.advance(1h);
    }
    EXPECT_EQ(stall(), 60s) << "one stall after a long good run is refused for the first pause, not the last";
    EXPECT_EQ(owner.run([] { return 7; }), 7);
    EXPECT_EQ(stall(), 60s) << "answered again in between";
    for (auto& stuck : stalls)
        EXPECT_FALSE(stuck->letGo());
}

} // namespace
} // namespace tandro::platform

#include "base/async/async.hpp"
#include "base/async/test_world.hpp"
#include "base/async/thread_executor.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The real executors, on real threads (these also run under ThreadSanitizer). No timed assertions: timers
// are set in the past so they are due at once.
using namespace tandro;

namespace {

rt::Task<int> addOnPool(std::shared_ptr<std::atomic<int>> total, int n) {
    co_await rt::sleepFor(rt::Duration::zero());
    total->fetch_add(n);
    co_return n;
}

rt::Task<int> fanOut(std::shared_ptr<std::atomic<int>> total) {
    std::vector<rt::TaskHandle<int>> handles;
    for (int i = 1; i <= 100; ++i) {
        handles.push_back(rt::spawn(rt::pool(), addOnPool(total, i)));
    }
    int sum = 0;
    for (auto& h : handles) {
        const int v = co_await h.join();
        sum += v;
    }
    co_return sum;
}

} // namespace

TEST(RealExecutors, PoolRunsManyTasksAndJoinsThem) {
    auto total = std::make_shared<std::atomic<int>>(0);
    EXPECT_EQ(rt::test::syncWait(rt::pool(), fanOut(total)), 5050);
    EXPECT_EQ(total->load(), 5050);
}

TEST(RealExecutors, SerialQueueRunsJobsInOrderOnItsOwnThread) {
    rt::SerialQueue queue("serial-test");
    std::vector<int> order;
    std::mutex m;
    for (int i = 0; i < 50; ++i) {
        queue.send([&, i] {
            std::lock_guard lock(m);
            order.push_back(queue.isCurrent() ? i : -1);
        });
    }
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_TRUE(queue.syncFor(rt::secs(60), [] {}));
    std::lock_guard lock(m);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
    }
}

TEST(RealExecutors, SyncForRunsInlineOnItsOwnQueueAndRethrows) {
    rt::SerialQueue queue("sync-test");
    const auto nested = queue.syncFor(rt::secs(60), [&] {
        const auto inner = queue.syncFor(rt::secs(60), [] { return 41; });
        return inner.value_or(0) + 1;
    });
    EXPECT_EQ(nested, 42);
    EXPECT_THROW(queue.syncFor(rt::secs(60), []() -> int { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

TEST(RealExecutors, TimersDueAtOnceFireInDeadlineOrder) {
    rt::SerialQueue queue("timer-test");
    std::vector<int> order;
    std::mutex m;
    const auto past = rt::clock().now() - rt::secs(10);
    auto push = [&](int v) {
        std::lock_guard lock(m);
        order.push_back(v);
    };
    std::atomic<bool> hold{false};
    std::atomic<bool> busy{false};
    queue.send([&] {
        busy = true;
        while (!hold.load()) {
            std::this_thread::yield();
        }
    });
    while (!busy.load()) { // the timers below are all pending when the queue next looks
        std::this_thread::yield();
    }
    queue.at(past + rt::secs(2), [&] { push(2); });
    queue.at(past + rt::secs(1), [&] { push(1); });
    const auto dropped = queue.at(past, [&] { push(0); });
    EXPECT_TRUE(queue.cancel(dropped));
    hold = true;
    // The timers are due; wait until both ran (a job posted now may run before them, so loop).
    while (true) {
        queue.syncFor(rt::secs(60), [] {});
        std::lock_guard lock(m);
        if (order.size() == 2) {
            break;
        }
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(RealExecutors, ResumesOnTheTasksExecutorAfterAForeignThreadCallback) {
    rt::SerialQueue queue("resume-test");
    auto task = [](rt::SerialQueue* q) -> rt::Task<bool> {
        // Work answered by another thread; the task continues on the pool, not on the queue's thread.
        const auto got = co_await q->run(rt::secs(60), [] { return 5; });
        co_return got == 5 && rt::pool().isCurrent() && !q->isCurrent();
    };
    EXPECT_TRUE(rt::test::syncWait(rt::pool(), task(&queue)));
}

namespace {

// Holds `n` jobs on the executor's threads until let go, so that all its threads are known to be busy.
struct Hold {
    std::atomic<int> running{0};
    std::atomic<bool> open{false};

    void occupy(rt::Executor& ex, int n) {
        for (int i = 0; i < n; ++i) {
            ex.post([this] {
                ++running;
                running.notify_all();
                open.wait(false);
            });
        }
        for (int seen = running.load(); seen < n; seen = running.load()) {
            running.wait(seen);
        }
    }
    void release() {
        open = true;
        open.notify_all();
    }
};

void waitFor(const std::atomic<int>& count, int n) {
    for (int seen = count.load(); seen < n; seen = count.load()) {
        count.wait(seen);
    }
}

} // namespace

TEST(RealExecutors, SettingTimersWakesOnePoolThreadNotAll) {
    rt::detail::ThreadExecutor pool("herd-test", 8);
    Hold hold;
    hold.occupy(pool, 8); // every thread has started
    hold.release();
    const auto far = rt::clock().now() + std::chrono::hours(1);
    const auto before = pool.wakeups();
    // What a request under a time limit does: set a timer, get the answer on the pool, drop the timer.
    constexpr int requests = 50;
    std::atomic<int> answered{0};
    for (int i = 0; i < requests; ++i) {
        const auto timer = pool.at(far + std::chrono::seconds(i), [] {});
        pool.post([&] {
            ++answered;
            answered.notify_all();
        });
        waitFor(answered, i + 1);
        EXPECT_TRUE(pool.cancel(timer));
    }
    // One thread gets up for each answer; the timers add next to nothing (not a wake-up of all eight each).
    EXPECT_LT(pool.wakeups() - before, 2u * requests);
}

TEST(RealExecutors, PoolTimersFireWhetherItsThreadsAreIdleOrBusy) {
    rt::detail::ThreadExecutor pool("timer-pool-test", 3);
    std::atomic<int> fired{0};
    auto fire = [&] {
        ++fired;
        fired.notify_all();
    };
    const auto past = rt::clock().now() - rt::secs(1);
    // One thread watches a far deadline; an earlier timer set meanwhile still fires.
    const auto later = pool.at(rt::clock().now() + std::chrono::hours(1), fire);
    pool.at(past, fire);
    waitFor(fired, 1);
    EXPECT_TRUE(pool.cancel(later));
    // Every thread busy: timers and jobs set meanwhile run once one is free.
    Hold hold;
    hold.occupy(pool, 3);
    pool.at(past, fire);
    pool.at(past, fire);
    pool.post(fire);
    EXPECT_EQ(fired.load(), 1);
    hold.release();
    waitFor(fired, 4);
    // Due timers and jobs spread over idle threads: three that wait for each other all run.
    std::atomic<int> met{0};
    for (int i = 0; i < 3; ++i) {
        pool.at(past, [&] {
            ++met;
            met.notify_all();
            waitFor(met, 3);
        });
    }
    waitFor(met, 3);
    EXPECT_EQ(fired.load(), 4);
}

TEST(RealExecutors, PoolThreadsStartWithWorkAndIdleOnesEnd) {
    rt::detail::ThreadExecutor pool("lazy-test", 4, std::chrono::milliseconds(1));
    EXPECT_EQ(pool.threads(), 0u);
    // Three jobs at once need three threads, never more than the limit.
    Hold hold;
    hold.occupy(pool, 3);
    EXPECT_EQ(pool.threads(), 3u);
    hold.release();
    while (pool.threads() > 0) {
        std::this_thread::yield();
    }
    // Work after the threads have gone starts one again; a pending timer keeps its watcher.
    std::atomic<int> ran{0};
    const auto far = pool.at(rt::clock().now() + std::chrono::hours(1), [] {});
    pool.post([&] {
        ++ran;
        ran.notify_all();
    });
    waitFor(ran, 1);
    EXPECT_GE(pool.threads(), 1u);
    EXPECT_TRUE(pool.cancel(far));
}

// The test program of scripts/check-test-bound: tests that outlive any short bound and one that does not,
// run by that check alone (no part of the suite).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

[[gnu::noinline]] void sleepsPastItsBound() {
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

TEST(BoundCheck, SleepsPastItsBound) {
    sleepsPastItsBound();
}

TEST(BoundCheck, EndsInTime) {
    SUCCEED();
}

// Allocates and frees without end beside a thread that waits: the bound interrupts it holding malloc's lock
// as often as not.
[[gnu::noinline]] void allocatesPastItsBound() {
    std::vector<std::unique_ptr<char[]>> held(64);
    for (std::size_t i = 0;; ++i) {
        held[i % held.size()] = std::make_unique<char[]>(16 + (i * 7919) % 4096);
        held[i % held.size()][0] = static_cast<char>(i);
    }
}

TEST(BoundCheck, AllocatesPastItsBoundBesideAnIdleThread) {
    std::mutex m;
    std::condition_variable never;
    bool done = false;
    std::thread idle([&] {
        std::unique_lock lock(m);
        never.wait(lock, [&] { return done; });
    });
    allocatesPastItsBound();
    {
        std::lock_guard lock(m);
        done = true;
    }
    never.notify_one();
    idle.join();
}

// The death test's child writes its process id where the check reads it, to see that it did not outlive the
// test.
[[gnu::noinline]] void sleepsInTheChild() {
    if (const char* file = std::getenv("TANDRO_BOUND_CHECK_CHILD"))
        std::ofstream(file) << ::getpid() << "\n";
    std::this_thread::sleep_for(std::chrono::seconds(60));
    std::abort();
}

TEST(BoundCheckDeathTest, SleepsInItsChild) {
    EXPECT_DEATH(sleepsInTheChild(), "");
}

TEST(BoundCheckDeathTest, SleepsInItsChildStartedAnew) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(sleepsInTheChild(), "");
}

} // namespace

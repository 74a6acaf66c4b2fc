// The test program of scripts/check-test-bound: one test that outlives any short bound and one that does not,
// run by that check alone (no part of the suite).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

} // namespace

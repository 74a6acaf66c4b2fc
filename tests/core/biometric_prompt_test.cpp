/*
 * Tests the tracking of prompts on screen: wrapping a task marks a prompt as up until the task
 * ends, and each end posts a notification. Timed tasks stand in for real prompts, and the test
 * world moves the clock, so overlaps are exact.
 */
#include "core/biometric_prompt.hpp"

#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

rt::Task<int> prompt(double seconds, int value) {
    co_await rt::sleepFor(rt::secs(seconds));
    co_return value;
}

// Throws only after a suspension, so the failure surfaces on resumption, when the wrapped prompt
// is already under way.
rt::Task<int> failingPrompt() {
    co_await rt::sleepFor(rt::secs(1));
    throw std::runtime_error("denied");
}

} // namespace

TEST(BiometricPrompt, NotificationName) {
    EXPECT_EQ(BiometricPrompt::endedNotification(), "tandroBiometricPromptEnded");
}

TEST(BiometricPrompt, OverlappingPromptsKeepItUpUntilBothEnd) {
    rt::test::World world;
    NotificationCenter center;
    BiometricPrompt prompts(center);
    std::vector<bool> upAtNotification;
    center.addObserver(BiometricPrompt::endedNotification(),
                       [&](const auto&) { upAtNotification.push_back(prompts.isUp()); });

    EXPECT_FALSE(prompts.isUp());
    auto a = rt::spawn(world.main(), prompts.during(prompt(1, 1)));
    auto b = rt::spawn(world.main(), prompts.during(prompt(2, 2)));
    // Lets both spawned tasks start and reach their sleeps before the clock moves.
    world.runUntilIdle();
    EXPECT_TRUE(prompts.isUp());
    world.advance(rt::secs(1));
    EXPECT_TRUE(a.done());
    EXPECT_TRUE(prompts.isUp());
    world.advance(rt::secs(1));
    EXPECT_TRUE(b.done());
    EXPECT_FALSE(prompts.isUp());
    // At 1 s the first ends while the second is still up, giving true; at 2 s none is left, giving
    // false. The state must therefore be updated before observers run.
    EXPECT_EQ(upAtNotification, (std::vector<bool>{true, false}));
}

TEST(BiometricPrompt, AThrowingBodyStillEndsThePrompt) {
    rt::test::World world;
    NotificationCenter center;
    BiometricPrompt prompts(center);
    int ended = 0;
    center.addObserver(BiometricPrompt::endedNotification(), [&](const auto&) { ++ended; });
    EXPECT_THROW(world.run(prompts.during(failingPrompt())), std::runtime_error);
    EXPECT_FALSE(prompts.isUp());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(world.run(prompts.during(prompt(0, 5))), 5);
    EXPECT_EQ(ended, 2);
}

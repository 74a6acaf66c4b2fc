/*
 * Checks that LiveApprovalAuth passes the reason to the owner check, returns the answer, and keeps
 * BiometricPrompt up while a question is open. The fixture runs the coroutines in a test world and
 * counts the ended notifications from its own centre. A last test covers LiveAudioEnv, which
 * passes on what its probe reports.
 */
#include "core/live/live_approval_auth.hpp"
#include "core/live/live_audio_env.hpp"

#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "platform/audio/fake_output_probe.hpp"
#include "platform/owner_check/fake_owner_check.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

// Wraps the join in a Task so that world.run can drive it and return the spawned task's result.
rt::Task<bool> join(rt::TaskHandle<bool> handle) {
    co_return co_await handle.join();
}

class LiveApprovalAuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        center.addObserver(BiometricPrompt::endedNotification(), [this](const auto&) {
            ++ended;
            endedOnMain.push_back(world.main().isCurrent());
        });
    }

    rt::test::World world;
    NotificationCenter center;
    // Declaration order matters: prompts is built from center, and auth from owner and prompts.
    BiometricPrompt prompts{center};
    platform::FakeOwnerCheck owner;
    LiveApprovalAuth auth{owner, prompts};
    int ended = 0;
    std::vector<bool> endedOnMain;
};

} // namespace

TEST_F(LiveApprovalAuthTest, CannotEvaluate) {
    owner.setAvailable(false);
    EXPECT_FALSE(world.run(auth.confirmOwner("approve")));
    // When the check is unavailable the owner is never asked, so no prompt goes up and no end is
    // posted.
    EXPECT_TRUE(owner.reasons().empty());
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(prompts.isUp());
}

TEST_F(LiveApprovalAuthTest, AnswersAreCountedAlike) {
    for (const bool answer : {true, false}) {
        owner.setAnswer(answer);
        EXPECT_EQ(world.run(auth.confirmOwner("send the refund")), answer);
    }
    EXPECT_EQ(owner.reasons(), (std::vector<std::string>{"send the refund", "send the refund"}));
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(prompts.isUp());
    // The end is posted from the pool, not the main queue.
    EXPECT_EQ(endedOnMain, (std::vector<bool>{false, false}));
}

TEST_F(LiveApprovalAuthTest, OverlappingPrompts) {
    // Held questions stay open until answerNext, which lets both prompts be up at once.
    owner.hold(true);
    auto first = rt::spawn(world.main(), auth.confirmOwner("one"));
    auto second = rt::spawn(world.main(), auth.confirmOwner("two"));
    world.runUntilIdle();
    EXPECT_TRUE(prompts.isUp());
    EXPECT_EQ(owner.reasons().size(), 2u);
    // The oldest question is answered first: false goes to first, and the later true to second.
    EXPECT_TRUE(owner.answerNext(false)); // cancelled by the owner
    world.runUntilIdle();
    EXPECT_TRUE(first.done());
    // One prompt has ended and one is still open, so isUp() must follow the number open rather
    // than drop at the first end.
    EXPECT_TRUE(prompts.isUp());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(owner.answerNext(true));
    world.runUntilIdle();
    EXPECT_TRUE(second.done());
    EXPECT_FALSE(prompts.isUp());
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(world.run(join(first)));
    EXPECT_TRUE(world.run(join(second)));
}

TEST(LiveAudioEnv, AsksTheProbe) {
    platform::FakeOutputProbe probe;
    const LiveAudioEnv env(probe);
    EXPECT_FALSE(env.outputInUse());
    probe.setInUse(true);
    // The probe is asked at each call; a value stored at construction would still be false.
    EXPECT_TRUE(env.outputInUse());
}

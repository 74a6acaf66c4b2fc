/*
 * Exercises three owners of a running task and what each does to it on new work or at the end of
 * its own life. One ties the task to a scope, one to a key and one to a slot whose end leaves the
 * task running. The tasks log how their sleep ended, and the tests move time by hand, so the log
 * shows which task was cut and which one finished.
 */
#include "base/async/async.hpp"
#include "base/async/test_world.hpp"
#include "tests/base/async/test_log.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace tandro;

namespace {

rt::Task<void> debounced(std::string query, Log log) {
    // A cut sleep returns false instead of throwing, so a replaced search still reaches the next
    // line and logs itself as dropped.
    const bool quiet = co_await rt::sleepFor(rt::secs(0.3));
    log->push_back(quiet ? "search " + query : "dropped " + query);
}

rt::Task<void> sleepThenLog(std::string name, double seconds, Log log) {
    const bool slept = co_await rt::sleepFor(rt::secs(seconds));
    log->push_back(name + (slept ? " done" : " cancelled"));
}

} // namespace

TEST(ScopedTask, CancelsItsTaskWhenItGoes) {
    rt::test::World world;
    auto log = makeLog();
    {
        rt::ScopedTask scoped(rt::mainQueue(), sleepThenLog("view", 5, log));
        world.advance(rt::secs(1));
        EXPECT_TRUE(log->empty());
    }
    // Gives the cancelled task its turn to resume and log. Time stays at 1 s, so the sleep, with 4
    // s left, can only have been cut.
    world.runUntilIdle();
    EXPECT_EQ(*log, (std::vector<std::string>{"view cancelled"}));
}

TEST(KeyedTask, RestartsOnANewKeyAndDebounces) {
    rt::test::World world;
    auto log = makeLog();
    rt::KeyedTask<std::string> search;
    auto start = [log](const std::string& q) { return debounced(q, log); };
    EXPECT_TRUE(search.update("a", start));
    // "a" is 0.1 s into its 0.3 s when the new key cuts it. "ab" then sleeps its own full 0.3 s
    // and logs at 0.4 s.
    world.advance(rt::secs(0.1));
    EXPECT_TRUE(search.update("ab", start));
    EXPECT_FALSE(search.update("ab", start)) << "the same key keeps the running task";
    world.advance(rt::secs(0.3));
    EXPECT_EQ(*log, (std::vector<std::string>{"dropped a", "search ab"}));
    EXPECT_FALSE(search.update("ab", start)) << "nor restarts a finished one";
    // Forgets the key, so the same "ab" counts as new below.
    search.reset();
    EXPECT_TRUE(search.update("ab", start));
    world.advance(rt::secs(0.3));
    EXPECT_EQ(log->back(), "search ab");
}

TEST(KeyedTask, CancelsItsTaskWhenItGoes) {
    rt::test::World world;
    auto log = makeLog();
    {
        rt::KeyedTask<int> keyed;
        keyed.update(1, [log](int) { return sleepThenLog("keyed", 5, log); });
        world.runUntilIdle();
    }
    world.runUntilIdle();
    EXPECT_EQ(*log, (std::vector<std::string>{"keyed cancelled"}));
}

TEST(TaskSlot, ReplaceCancelsThePreviousTaskAndGoingAwayCancelsNothing) {
    rt::test::World world;
    auto log = makeLog();
    rt::TaskHandle<void> second;
    {
        rt::TaskSlot slot;
        EXPECT_TRUE(slot.empty());
        slot.replace(sleepThenLog("first", 5, log));
        world.advance(rt::secs(1));
        // Cuts "first" 1 s into its 5 s. "second" starts at 1 s and is due at 3 s, after the slot
        // is gone.
        second = slot.replace(sleepThenLog("second", 2, log));
        EXPECT_TRUE(slot.running());
        world.runUntilIdle();
        EXPECT_EQ(*log, (std::vector<std::string>{"first cancelled"}));
    }
    world.advance(rt::secs(2));
    EXPECT_EQ(*log, (std::vector<std::string>{"first cancelled", "second done"}));
    EXPECT_TRUE(second.done());

    rt::TaskSlot slot;
    slot.replace(rt::mainQueue(), sleepThenLog("third", 1, log));
    // Comes before the task has run at all. Its body still starts later, finds its sleep cut and
    // logs the cancel.
    slot.cancel();
    EXPECT_TRUE(slot.empty());
    world.runUntilIdle();
    EXPECT_EQ(log->back(), "third cancelled");
}

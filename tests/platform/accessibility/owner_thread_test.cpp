#include "platform/accessibility/owner_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>

namespace tandro::platform {
namespace {

using namespace std::chrono_literals;

// A job that never comes back until the test lets it go, as a library stuck in its own dispatch.
struct Stuck {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ~Stuck() { release.set_value(); }
};

TEST(OwnerThread, JobsRunOneAtATimeOnOneThreadAndAnInnerRunRunsInPlace) {
    OwnerThread owner(10s);
    const auto first = owner.run([] { return std::this_thread::get_id(); });
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(owner.run([] { return std::this_thread::get_id(); }), first);
    OwnerThread* self = &owner;
    EXPECT_EQ(owner.run([self] { return self->run([] { return std::string("inner"); }); }), "inner");
}

TEST(OwnerThread, AStuckJobIsAnsweredByItsFallbackAndTheNextRunsOnANewThread) {
    Stuck stuck;
    OwnerThread owner(200ms, 1);
    const auto before = owner.run([] { return std::this_thread::get_id(); });
    auto released = stuck.released;
    EXPECT_EQ(owner.run(
                  [released] {
                      released.wait();
                      return std::string("late");
                  },
                  "could not read"),
              "could not read");
    // Queued behind a stuck job, a call waits no longer than its bound either.
    const auto after = owner.run([] { return std::this_thread::get_id(); });
    EXPECT_NE(after, before);
    EXPECT_NE(after, std::thread::id());
    EXPECT_EQ(owner.run([] { return 7; }), 7);
}

TEST(OwnerThread, PastItsSparesEveryCallIsAnsweredAtOnce) {
    Stuck stuck;
    OwnerThread owner(100ms, 0);
    auto released = stuck.released;
    EXPECT_FALSE(owner.run([released] {
        released.wait();
        return true;
    }));
    // No thread is left to take a job: the answer comes without one.
    std::atomic<bool> ran = false;
    EXPECT_EQ(owner.run(
                  [&ran] {
                      ran = true;
                      return 1;
                  },
                  -1),
              -1);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(owner.post([] {}));
}

} // namespace
} // namespace tandro::platform

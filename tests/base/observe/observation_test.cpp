#include "base/async/test_world.hpp"
#include "base/observe/observe.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace tandro;

namespace {

class Model : public rt::Observable {
public:
    rt::Prop<std::string> title{"draft"};
    rt::Prop<int> count{0};
    rt::Prop<int> pings{0, rt::Notify::everyWrite};
    rt::Prop<std::vector<int>> items;
};

struct View {
    explicit View(std::shared_ptr<Model> m) : model(std::move(m)) {}
    std::shared_ptr<Model> model;
    int builds = 0;
    int notified = 0;
    std::string shown;
    rt::Tracker tracker{[this] {
        ++notified;
        build();
    }};

    void build() {
        tracker.track([&] {
            ++builds;
            shown = model->title();
            if (model->count() > 0) {
                shown += " (" + std::to_string(model->items().size()) + ")";
            }
        });
    }
};

} // namespace

TEST(Observation, AWriteRebuildsOncePerTurnAndOnlyForWhatWasRead) {
    rt::test::World world;
    auto model = std::make_shared<Model>();
    View view(model);
    view.build();
    EXPECT_EQ(view.shown, "draft");

    model->items = {1, 2}; // not read by the last build
    world.runUntilIdle();
    EXPECT_EQ(view.builds, 1);

    model->title = "Inbox";
    model->title = "Inbox 2";
    model->count = 1;
    EXPECT_TRUE(view.tracker.dirty());
    EXPECT_EQ(view.builds, 1) << "coalesced to the next turn of the main queue";
    world.runUntilIdle();
    EXPECT_EQ(view.builds, 2);
    EXPECT_EQ(view.notified, 1);
    EXPECT_EQ(view.shown, "Inbox 2 (2)");

    model->items.mutate([](std::vector<int>& v) { v.push_back(3); }); // now read: count > 0
    world.runUntilIdle();
    EXPECT_EQ(view.shown, "Inbox 2 (3)");
}

TEST(Observation, EqualWritesNotifyOnlyWhereEveryWriteIsAsked) {
    rt::test::World world;
    auto model = std::make_shared<Model>();
    struct Case {
        const char* name;
        std::function<void()> write;
        bool notifies;
    };
    const std::vector<Case> cases = {
        {"same title", [&] { model->title = "draft"; }, false},
        {"new title", [&] { model->title = "other"; }, true},
        {"same ping", [&] { model->pings = 0; }, true},
        {"mutate without change", [&] { model->items.mutate([](auto&) {}); }, false},
        {"in place, told unchanged", [&] { model->items.mutateInPlace([](auto&) { return false; }); }, false},
        {"in place, told changed",
         [&] {
             model->items.mutateInPlace([](std::vector<int>& v) {
                 v.push_back(4);
                 return true;
             });
         },
         true},
        {"every-write ping in place", [&] { model->pings.mutateInPlace([](int&) { return false; }); }, true},
    };
    for (const auto& c : cases) {
        int notified = 0;
        rt::Tracker tracker([&] { ++notified; });
        tracker.track([&] {
            (void)model->title();
            (void)model->pings();
            (void)model->items();
        });
        c.write();
        world.runUntilIdle();
        EXPECT_EQ(notified, c.notifies ? 1 : 0) << c.name;
    }
}

TEST(Observation, PeekNestedScopesAndEndedSubscriptions) {
    rt::test::World world;
    auto model = std::make_shared<Model>();
    rt::ObservationScope outer;
    (void)model->title.peek();
    {
        rt::ObservationScope inner;
        (void)model->count();
        (void)model->count();
        EXPECT_EQ(inner.take().size(), 1u);
    }
    (void)model->pings();
    const rt::Dependencies deps = outer.take();
    EXPECT_EQ(deps.size(), 1u) << "the inner read and the peek are not the outer scope's";

    int notified = 0;
    {
        rt::Observation observation(deps, [&] { ++notified; });
        model->pings = 1;
    }
    world.runUntilIdle();
    EXPECT_EQ(notified, 0) << "a subscription that ended before its turn is not called";
}

TEST(Observation, AModelReleasedWhileObservedIsHarmless) {
    rt::test::World world;
    auto model = std::make_shared<Model>();
    int notified = 0;
    rt::Tracker tracker([&] { ++notified; });
    tracker.track([&] { (void)model->title(); });
    model->title = "gone";
    model.reset();
    world.runUntilIdle();
    EXPECT_EQ(notified, 1);
}

TEST(Observation, ANotificationLeftWhenItsWorldEndsDoesNotBlockLaterOnes) {
    auto model = std::make_shared<Model>();
    int notified = 0;
    rt::Tracker tracker([&] { ++notified; });
    {
        rt::test::World world;
        tracker.track([&] { (void)model->count(); });
        model->count = 1; // still queued when the world ends
    }
    rt::test::World world;
    tracker.track([&] { (void)model->count(); });
    const int before = notified;
    model->count = 2;
    world.runUntilIdle();
    EXPECT_EQ(notified, before + 1);
}

namespace {

rt::Task<void> writeCount(Model* model, int value) {
    model->count = value;
    co_return;
}

} // namespace

TEST(ObservationDeathTest, AWriteOffTheMainQueueFiresTheCheck) {
    if (!rt::detail::checksMainQueueWrites()) {
        GTEST_SKIP() << "a Release build has no thread checks";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        // The main queue and the test body between runs may write.
        rt::test::World world;
        Model model;
        model.count = 1;
        world.run(writeCount(&model, 2));
        EXPECT_EQ(model.count.peek(), 2);
    }
    EXPECT_DEATH(
        {
            rt::test::World world;
            Model model;
            world.run(writeCount(&model, 3).on(world.pool()));
        },
        "written off the main queue");
    EXPECT_DEATH(
        {
            rt::test::World world;
            Model model;
            std::thread([&] { model.items.mutate([](auto& items) { items.push_back(1); }); }).join();
        },
        "written off the main queue");
}

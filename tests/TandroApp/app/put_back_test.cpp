/*
 * Checks how a refused change is undone in a list, map or set without losing what else changed
 * meanwhile. The helpers take the current container, the one from before the change and a key, and
 * touch that one entry only. The last test runs them through ModelCalls::change, where the change
 * shows at once and the undo runs only if the awaited call fails.
 */
#include "TandroApp/app/put_back.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "api/client/api_error.hpp"
#include "base/async/executor.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// version tells an item's old copy from a changed one with the same id.
struct Item {
    std::string id;
    int version = 0;
    bool operator==(const Item&) const = default;
};

std::vector<std::string> ids(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i.id);
    return out;
}

TEST(PutBack, AnItemOfAnotherIdentityReturnsByItsOwnKey) {
    struct Row {
        std::string key;
        int at = 0;
    };
    const std::vector<Row> before{{"a"}, {"b", 1}, {"c"}};
    std::vector<Row> now{{"a"}, {"c"}};
    // The spelled-out return type makes this hand back a reference to the key; without it the
    // lambda would return a copy.
    const auto keyOf = [](const Row& r) -> const std::string& { return r.key; };
    tandro::app::putBack(now, before, "b", keyOf);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[1].key, "b");
    tandro::app::putBack(now, before, "b", keyOf); // listed again: nothing doubles
    EXPECT_EQ(now.size(), 3u);
}

// For "b" in a, c, d the nearest earlier item is "a", so it goes in at index 1; when no earlier
// item is left it goes to the front.
TEST(PutBack, AnItemReturnsAfterItsNearestListedPredecessor) {
    const std::vector<Item> before{{"a"}, {"b"}, {"c"}, {"d"}};
    const struct {
        std::vector<std::string> now;
        const char* id;
        std::vector<std::string> after;
    } cases[] = {
        {{"a", "c", "d"}, "b", {"a", "b", "c", "d"}},
        {{"c", "d"}, "b", {"b", "c", "d"}}, // its predecessor is gone too
        {{"a", "b", "c"}, "d", {"a", "b", "c", "d"}},
        {{"d", "c", "a"}, "b", {"d", "c", "a", "b"}},      // reordered meanwhile: after "a" wherever it is
        {{"a", "b", "c", "d"}, "b", {"a", "b", "c", "d"}}, // listed again: nothing put back
    };
    for (const auto& c : cases) {
        std::vector<Item> list;
        for (const auto& id : c.now)
            list.push_back(Item{id, 1});
        tandro::app::putBack(list, before, c.id);
        EXPECT_EQ(ids(list), c.after) << c.id;
    }
}

TEST(PutBack, OtherItemsKeepTheirChanges) {
    std::vector<Item> list{{"a", 2}, {"c", 2}};
    tandro::app::putBack(list, {{"a", 1}, {"b", 1}, {"c", 1}}, "b");
    // "b" returns with version 1 from the old list, while "a" and "c" keep the version 2 they have
    // now.
    EXPECT_EQ(list, (std::vector<Item>{{"a", 2}, {"b", 1}, {"c", 2}}));
}

} // namespace

namespace tandro::app {
namespace {

TEST(PutBack, TheUndoTable) {
    // Each row: the list before the change, the list when the refusal arrives, what is put back.
    const std::vector<Item> before{{"a", 1}, {"b", 1}};
    const struct {
        const char* name;
        std::vector<Item> now;
        std::vector<Item> after;
    } items[] = {
        {"the changed item takes its old value", {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 1}}},
        {"another item's change stays", {{"a", 3}, {"b", 2}}, {{"a", 3}, {"b", 1}}},
        {"an item deleted meanwhile stays deleted", {{"a", 1}}, {{"a", 1}}},
    };
    for (const auto& c : items) {
        auto list = c.now;
        // Unlike putBack, this does not insert: an item missing from the current list stays
        // missing.
        putBackItem(list, before, "b");
        EXPECT_EQ(list, c.after) << c.name;
    }

    // The map before the change: undoing "e1" has a value to return to, undoing "e2" means erasing
    // it.
    const std::map<std::string, bool> chosen{{"e1", true}};
    const struct {
        const char* name;
        std::string key;
        std::map<std::string, bool> now;
        std::map<std::string, bool> after;
    } entries[] = {
        {"back to the old value", "e1", {{"e1", false}}, {{"e1", true}}},
        {"gone when there was none", "e2", {{"e1", true}, {"e2", true}}, {{"e1", true}}},
        {"other entries keep their changes", "e2", {{"e1", false}, {"e2", true}}, {{"e1", false}}},
    };
    for (const auto& c : entries) {
        auto map = c.now;
        putBackEntry(map, chosen, c.key);
        EXPECT_EQ(map, c.after) << c.name;
    }
    std::set<std::string> done{"r1", "r2"};
    // For a set the old membership decides: "r2" was not in it before, so it is taken out.
    putBackEntry(done, std::set<std::string>{"r1"}, std::string("r2"));
    EXPECT_EQ(done, (std::set<std::string>{"r1"}));
}

// co_return makes this a coroutine, so a failure is thrown inside its body and not from the plain
// call.
rt::Task<void> answered(std::exception_ptr failure) {
    if (failure)
        std::rethrow_exception(failure);
    co_return;
}

struct Calls final : ModelCalls {
    rt::Prop<std::vector<Item>> list{std::vector<Item>{{"a", 1}, {"b", 1}, {"c", 1}}};
};

TEST(PutBack, AnOptimisticDeletionShowsAtOnceAndComesBackOnlyWhenRefused) {
    rt::test::World world;
    const auto removeB = [](std::vector<Item>& now) {
        std::erase_if(now, [](const Item& i) { return i.id == "b"; });
    };
    const auto putBackB = [](std::vector<Item>& now, const std::vector<Item>& was) {
        putBack(now, was, "b");
    };
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        Calls calls;
        // Lets the test decide when the call is answered, and how. It must outlive the waiting
        // task, which holds a pointer to it.
        rt::OneShot<void> answer;
        // The pointer is a parameter and not a capture, because parameters are copied into the
        // coroutine's frame while captures would die with this temporary lambda.
        auto waiting = [](rt::OneShot<void>* shot) -> rt::Task<void> { co_await shot->wait(); }(&answer);
        auto deleting =
            rt::spawn(rt::mainQueue(), calls.change(calls.list, removeB, putBackB, std::move(waiting)));
        // Runs until the call is stuck waiting for its answer, which is the moment when the list
        // is already changed and busy is set.
        world.runUntilIdle();
        EXPECT_EQ(ids(calls.list.peek()), (std::vector<std::string>{"a", "c"})); // shown at once
        EXPECT_TRUE(calls.busy.peek());
        calls.list.mutate([](auto& now) { now.front().version = 2; }); // another change meanwhile
        if (refused)
            answer.fail(std::make_exception_ptr(APIError(APIError::offline{})));
        else
            answer.resolve();
        world.runUntilIdle();
        // change gives true when the call was taken and false when it was refused; the refusal
        // ends up in problem and is not thrown to the caller.
        EXPECT_EQ(world.run([](rt::TaskHandle<bool> h) -> rt::Task<bool> {
            co_return co_await h.join();
        }(deleting)),
                  !refused);
        // In both cases "a" keeps version 2 from the change made while waiting. A refusal adds
        // only "b", between its old neighbours.
        EXPECT_EQ(calls.list.peek(), refused ? (std::vector<Item>{{"a", 2}, {"b", 1}, {"c", 1}})
                                             : (std::vector<Item>{{"a", 2}, {"c", 1}}));
        EXPECT_EQ(calls.problem.peek().has_value(), refused);
    }
    // A call that finishes without waiting for an answer also counts as taken.
    Calls calls;
    EXPECT_TRUE(world.run(calls.change(calls.list, removeB, putBackB, answered(nullptr))));
}

} // namespace
} // namespace tandro::app

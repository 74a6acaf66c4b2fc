/*
 * Checks the work views start and the rebuilds that changes cause: keyed tasks, a timeline's
 * ticks, refresh actions, and state set from outside an action. Host mounts a view and its clock
 * moves when a test calls advance, so sleeps end at exact moments. The coroutines write to a
 * shared log as they start, finish or are cut short, and the tests compare those lines in order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/async/async.hpp"
#include "base/async/test_world.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro;
using namespace tandro::ui;
using tandro::ui::test::Host;
namespace by = tandro::ui::test::by;

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// Waits a little, then records what it searched for; records a cut-short wait too.
rt::Task<void> search(Log log, std::string query) {
    // The parameters are taken by value because a coroutine copies them into its frame; references
    // could dangle once it sleeps and the caller has moved on.
    log->push_back("start " + query);
    // A cancelled sleep returns false and the coroutine still runs on, which is how the line for a
    // cut-short wait gets written.
    const bool waited = co_await rt::sleepFor(rt::secs(0.3));
    log->push_back((waited ? "search " : "cancelled ") + query);
}

// The field's text is the key of the task on "results", so typing restarts it. The "hide" button
// takes that view out of the tree, which ends its task with no change of key.
struct Search {
    Log log;
    Node body(Context& c) const {
        auto text = c.state<std::string>("text", "");
        auto shown = c.state<bool>("shown", true);
        auto l = log;
        return VStack({TextField("Search", text.binding()).testId("field"),
                       Button("hide", [shown] { shown.set(false); }), when(*shown, [&] {
                           // The query is copied from the text this build saw, so a task goes on
                           // searching for its own key's text whatever is typed after it.
                           return Text("results").task(*text, [l, q = *text] { return search(l, q); });
                       })});
    }
};

} // namespace

TEST(ViewTask, RestartsWhenTheKeyChangesAndIsCancelledWhenTheViewGoes) {
    rt::test::World world;
    auto log = std::make_shared<std::vector<std::string>>();
    Host host;
    host.mount(Search{log});
    // Mounting already runs the task up to its sleep, and an empty text is a key like others: the
    // line is "start " with nothing after it.
    EXPECT_EQ(*log, (std::vector<std::string>{"start "}));

    // Typing enters one letter at a time, so "ab" passes through the key "a" and makes two
    // restarts.
    host.find(by::testId("field")).type("ab");
    host.settle();
    // One task per key; each new key cancelled the task before it (a cancelled sleep returns at once).
    EXPECT_EQ(*log, (std::vector<std::string>{"start ", "start a", "cancelled ", "start ab", "cancelled a"}));

    host.advance(rt::secs(0.3));
    EXPECT_EQ(log->back(), "search ab");

    host.find(by::testId("field")).type("c");
    host.settle();
    // 0.1 s is less than the 0.3 s sleep, so the task for "abc" is still waiting when its view
    // goes.
    host.advance(rt::secs(0.1));
    host.find(by::text("hide")).tap();
    host.settle();
    EXPECT_EQ(log->back(), "cancelled abc");
    // Well past the sleep's end, to show that the cancelled task never reaches its search line.
    host.advance(rt::secs(1));
    EXPECT_EQ(log->back(), "cancelled abc");
}

// The tap changes n and rebuilds the button with a new closure, but the key stays "fixed". The
// first task therefore runs to its end and "start x" appears once.
TEST(ViewTask, TheSameKeyKeepsTheRunningTask) {
    auto log = std::make_shared<std::vector<std::string>>();
    struct Screen {
        Log log;
        Node body(Context& c) const {
            auto n = c.state<int>("n", 0);
            auto l = log;
            return Button(Text(std::to_string(*n)), [n] { n.set(*n + 1); }).task(std::string("fixed"), [l] {
                return search(l, "x");
            });
        }
    };
    Host host;
    host.mount(Screen{log});
    host.find(by::kind(Kind::Button)).tap();
    host.advance(rt::secs(0.3));
    EXPECT_EQ(*log, (std::vector<std::string>{"start x", "search x"}));
}

TEST(Timeline, RebuildsItsContentEverySecondWithTheTicksTime) {
    auto builds = std::make_shared<int>(0);
    struct Screen {
        std::shared_ptr<int> builds;
        Node body(Context& c) const {
            ++*builds;
            // Read in body, which runs once here, so it stays fixed while the timeline passes a
            // later time on each tick.
            const WallTime start = c.now();
            return VStack({Text("static"), Timeline(rt::secs(1), [start](WallTime t) {
                               const auto s =
                                   std::chrono::duration_cast<std::chrono::seconds>(t - start).count();
                               return Text("left " + std::to_string(10 - s)).testId("count");
                           })});
        }
    };
    Host host;
    host.mount(Screen{builds});
    EXPECT_EQ(host.find(by::testId("count")).text(), "left 10");
    // Just short of the first tick, the text must not have changed. The next 0.001 s makes it 10 -
    // 1 = 9, and three more seconds 10 - 4 = 6.
    host.advance(rt::secs(0.999));
    EXPECT_EQ(host.find(by::testId("count")).text(), "left 10");
    host.advance(rt::secs(0.001));
    EXPECT_EQ(host.find(by::testId("count")).text(), "left 9");
    host.advance(rt::secs(3));
    EXPECT_EQ(host.find(by::testId("count")).text(), "left 6");
    EXPECT_EQ(*builds, 1) << "only the timeline's content is rebuilt";
}

TEST(Rebuild, ChangesMadeOutsideAnActionAreRebuiltOnceOnTheNextTurn) {
    auto builds = std::make_shared<int>(0);
    // The body leaves its state's handle here so that the test can set it from outside. It is
    // optional because there is no state until the view is mounted.
    auto counter = std::make_shared<std::optional<State<int>>>();
    struct Screen {
        std::shared_ptr<int> builds;
        std::shared_ptr<std::optional<State<int>>> counter;
        Node body(Context& c) const {
            ++*builds;
            auto n = c.state<int>("n", 0);
            *counter = n;
            return Text(std::to_string(*n));
        }
    };
    Host host;
    host.mount(Screen{builds, counter});
    (*counter)->set(1);
    (*counter)->set(2);
    EXPECT_EQ(*builds, 1) << "nothing rebuilds within the turn";
    // Both sets are met by one rebuild, so builds goes from 1 to 2 and the text shows the later
    // value, 2.
    host.world().runUntilIdle();
    EXPECT_EQ(*builds, 2);
    EXPECT_TRUE(host.has(by::text("2")));
}

TEST(Rebuild, RefreshRunsTheRefreshAction) {
    auto log = std::make_shared<std::vector<std::string>>();
    Host host;
    host.mount(List({Text("row")}).refreshable([log] { return search(log, "again"); }));
    // The handle follows the running refresh; it is done only after the action's 0.3 s sleep has
    // passed.
    auto handle = host.find(by::text("row")).refresh();
    host.advance(rt::secs(0.3));
    EXPECT_TRUE(handle.done());
    EXPECT_EQ(log->back(), "search again");
}

// This task has no key, so coming into view is what starts it again. Leaving the view cancels a
// run in progress: the second is cut off 0.1 s into its 0.3 s sleep.
TEST(ViewTask, ARowsTaskRunsEachTimeTheRowComesIntoView) {
    auto log = std::make_shared<std::vector<std::string>>();
    Host host;
    host.mount(List({Text("row 1"), HStack({Spacer(), Spinner(), Spacer()}).testId("paging").task([log] {
                         return search(log, "more");
                     })}));
    host.advance(rt::secs(0.3));
    EXPECT_EQ(*log, (std::vector<std::string>{"start more", "search more"}));
    auto paging = host.find(by::testId("paging"));
    paging.scrollOutOfView();
    EXPECT_FALSE(paging.visible());
    host.advance(rt::secs(1));
    EXPECT_EQ(log->size(), 2u) << "nothing starts while the row is out of view";
    paging.scrollIntoView();
    host.advance(rt::secs(0.1));
    paging.scrollOutOfView();
    host.settle();
    EXPECT_EQ(log->back(), "cancelled more");
    EXPECT_THROW(host.find(by::text("row 1")).parent()->scrollOutOfView(), tandro::ui::test::QueryError);
}

namespace {

// A task and a refresh whose closures are themselves coroutines: what they capture lives in the closure the
// view's node keeps, and they read it again after they resume. The runtime keeps each closure for its
// coroutine's life, whatever replaces the node meanwhile.
struct Watcher {
    Log log;
    // Filled by body with the handle of its key state, through which a test changes the key
    // without a tap.
    std::shared_ptr<std::optional<State<int>>> key;
    Node body(Context& c) const {
        auto k = c.state<int>("key", 0);
        *key = k;
        // Long enough to live on the heap, so a closure read after it is freed shows.
        const std::string word = "pane " + std::to_string(*k) + " of a name long enough not to fit inline";
        auto l = log;
        // The shape the runtime has to bear, though no view of the program may have it.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
        auto watch = [l, word]() -> rt::Task<void> {
            l->push_back("start " + word);
            const bool waited = co_await rt::sleepFor(rt::secs(1));
            // The coroutine's frame refers to the lambda's captures and does not copy them, so l
            // and word are read here from the closure itself. If it had gone with the old node,
            // this line would read freed memory.
            l->push_back((waited ? "done " : "cancelled ") + word);
        };
        // One closure serves as both task and refresh, so when both run the log holds each line
        // twice.
        return List({Text(word).task(*k, watch)}).refreshable(watch);
    }
};

// Picks the lines about one word and strips the word and the space before it: "start pane 0 ..."
// becomes "start". Lines of another key's task, such as "pane 1 ...", are left out.
std::vector<std::string> of(const Log& log, const std::string& word) {
    std::vector<std::string> out;
    for (const auto& line : *log)
        if (line.ends_with(word))
            out.push_back(line.substr(0, line.size() - word.size() - 1));
    return out;
}

} // namespace

TEST(ViewTask, ARunningTaskKeepsItsClosureWhenTheViewIsBuiltAnew) {
    // Must match the word Watcher builds for key 0, letter for letter; otherwise the filter finds
    // no lines.
    const std::string first = "pane 0 of a name long enough not to fit inline";
    enum class Change : std::uint8_t { environment, key, unmount };
    struct Case {
        const char* name;
        bool started; // suspended in its sleep; else still queued, not started
        Change change;
        std::vector<std::string> seen;
    };
    // A rebuild with the same key lets the run finish, while a new key or an unmount cancels it.
    // Each change is tried both before the coroutine has first run and during its sleep.
    const std::vector<Case> cases{
        {"queued, appearance changed", false, Change::environment, {"start", "done"}},
        {"suspended, appearance changed", true, Change::environment, {"start", "done"}},
        {"queued, key changed", false, Change::key, {"start", "cancelled"}},
        {"suspended, key changed", true, Change::key, {"start", "cancelled"}},
        {"queued, unmounted", false, Change::unmount, {"start", "cancelled"}},
        {"suspended, unmounted", true, Change::unmount, {"start", "cancelled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::test::World world;
        auto log = std::make_shared<std::vector<std::string>>();
        auto key = std::make_shared<std::optional<State<int>>>();
        Host host;
        // Set before mounting, since an unheld main queue would run the task as far as its sleep
        // during the mount.
        world.holdMain(!c.started);
        host.mount(Watcher{log, key});
        EXPECT_EQ(of(log, first).size(), c.started ? 1u : 0u);
        switch (c.change) {
        case Change::environment:
            // The view is rebuilt with its key still 0, so the node gets a new closure while the
            // old run goes on.
            host.changeEnvironment([](Environment& e) { e.colorScheme = ColorScheme::dark; });
            break;
        case Change::key:
            (*key)->set(1);
            host.settle();
            break;
        case Change::unmount:
            host.mount(Text("gone"));
            break;
        }
        // Lets a held task begin at last. One cancelled while queued still logs "start", then its
        // sleep returns at once and it logs "cancelled".
        world.holdMain(false);
        host.advance(rt::secs(1));
        EXPECT_EQ(of(log, first), c.seen);
    }
}

TEST(Rebuild, ARunningRefreshKeepsItsClosureWhenTheViewIsBuiltAnew) {
    const std::string first = "pane 0 of a name long enough not to fit inline";
    auto log = std::make_shared<std::vector<std::string>>();
    auto key = std::make_shared<std::optional<State<int>>>();
    Host host;
    host.mount(Watcher{log, key});
    auto handle = host.find(by::text(first)).refresh();
    // Brings the refresh to its sleep before the rebuild, so its closure is replaced on the node
    // while it is in use.
    host.settle();
    host.changeEnvironment([](Environment& e) { e.colorScheme = ColorScheme::dark; });
    host.advance(rt::secs(1));
    EXPECT_TRUE(handle.done());
    // The task started by the mount runs beside the refresh, each starting before either is done,
    // so both pairs appear.
    EXPECT_EQ(of(log, first), (std::vector<std::string>{"start", "start", "done", "done"}));
}

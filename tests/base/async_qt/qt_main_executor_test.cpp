#include "base/async/async.hpp"
#include "base/async/qt/posted_events.hpp"
#include "base/async/qt/qt_main_executor.hpp"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Runs on a real Qt event loop. Deadlines are already due, so nothing waits on real time.
using namespace tandro;

namespace {

struct App {
    int argc = 1;
    char name[8] = "tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    rt::qt::QtMainExecutor main;
    App() {
        main.install();
        QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(1); }); // a stuck test fails, not hangs
    }
    int run() { return QCoreApplication::exec(); }
};

rt::Task<bool> resumesOnMain() {
    std::thread worker;
    const int v = co_await rt::awaitCallback<int>(
        [&worker](rt::OneShot<int> done) { worker = std::thread([done] { done.resolve(3); }); });
    worker.join();
    const bool slept = co_await rt::sleepFor(rt::Duration::zero());
    co_return v == 3 && slept&& rt::mainQueue().isCurrent();
}

rt::Task<void> sleepsHolding([[maybe_unused]] std::shared_ptr<int> held, bool& cut) {
    QCoreApplication::exit(0);
    cut = !co_await rt::sleepFor(std::chrono::hours(1));
}

} // namespace

// The program's owners cancel their tasks as they go, after the event loop: such a task still finishes, as
// the executor goes, and frees what it holds.
TEST(QtMainExecutor, ATaskCancelledAfterTheEventLoopFinishesAsTheExecutorGoes) {
    auto held = std::make_shared<int>(0);
    bool cut = false;
    {
        App a;
        rt::ScopedTask task(rt::mainQueue(), sleepsHolding(held, cut));
        EXPECT_EQ(a.run(), 0);
    }
    EXPECT_TRUE(cut);
    EXPECT_EQ(held.use_count(), 1);
}

TEST(QtMainExecutor, PostsInOrderNeverInlineAndFromOtherThreads) {
    App a;
    std::vector<std::string> log;
    std::mutex m;
    auto push = [&](std::string s) {
        std::lock_guard lock(m);
        log.push_back(std::move(s));
    };
    rt::mainQueue().post([&] { push(rt::mainQueue().isCurrent() ? "1 on main" : "1 elsewhere"); });
    rt::mainQueue().post([&] { push("2"); });
    push("0");
    std::thread other([&] {
        EXPECT_FALSE(rt::mainQueue().isCurrent());
        rt::mainQueue().post([&] {
            push("from thread");
            QCoreApplication::exit(0);
        });
    });
    other.join();
    EXPECT_EQ(a.run(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"0", "1 on main", "2", "from thread"}));
}

// An application-wide event filter sees the jobs another thread posts before they run; taken over, they are
// read there after the thread made them (under ThreadSanitizer the run fails otherwise).
TEST(QtMainExecutor, AnApplicationFilterReadsTheJobsPostedFromAnotherThread) {
    App a;
    struct Filter final : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            rt::qt::takeOver(event);
            seen += event->type() != QEvent::None;
            return false;
        }
    } filter;
    a.app.installEventFilter(&filter);
    int ran = 0;
    std::thread other([&] {
        for (int i = 0; i < 100; ++i) {
            rt::mainQueue().post([&] {
                if (++ran == 100)
                    QCoreApplication::exit(0);
            });
        }
    });
    EXPECT_EQ(a.run(), 0);
    other.join();
    EXPECT_GE(filter.seen, 100);
}

TEST(QtMainExecutor, TimersFireInDeadlineOrderAndCanBeCancelled) {
    App a;
    std::vector<int> order;
    const auto past = rt::clock().now() - rt::secs(5);
    a.main.at(past + rt::secs(2), [&] { order.push_back(2); });
    a.main.at(past + rt::secs(1), [&] { order.push_back(1); });
    const auto dropped = a.main.at(past, [&] { order.push_back(0); });
    EXPECT_TRUE(a.main.cancel(dropped));
    std::thread other([&] { a.main.at(past + rt::secs(3), [&] { QCoreApplication::exit(0); }); });
    other.join();
    EXPECT_EQ(a.run(), 0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(QtMainExecutor, TasksResumeOnTheMainThreadAfterAForeignCallback) {
    App a;
    auto handle = rt::spawn(rt::mainQueue(), resumesOnMain());
    bool result = false;
    rt::spawn(rt::mainQueue(), [](rt::TaskHandle<bool> h, bool* out) -> rt::Task<void> {
        const bool v = co_await h.join();
        *out = v;
        QCoreApplication::exit(0);
    }(handle, &result));
    EXPECT_EQ(a.run(), 0);
    EXPECT_TRUE(result);
}

// The program closes its main queue rather than destroying it, as its queue threads may outlive the quit:
// what was posted before the close still runs, and a job another thread posts afterwards is dropped.
TEST(QtMainExecutor, ClosingRunsWhatWasPostedAndDropsWhatComesLater) {
    App a;
    bool before = false;
    bool after = false;
    rt::mainQueue().post([&] { before = true; });
    a.main.close();
    EXPECT_TRUE(before);
    EXPECT_NE(&rt::mainQueue(), &a.main);
    std::thread late([&] { a.main.post([&] { after = true; }); });
    late.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(after);
}

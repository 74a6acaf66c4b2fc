/*
 * Checks how a silent main thread is noticed, reported to the log and answered with an offer to
 * restart. Most tests play both sides on one thread: tick() sends a ping into Main's queue, the
 * test clock moves on, and Main::answer() runs the ping late or not at all. The events that result
 * go to a list, or on to the handler from HangReporting, which logs a stall and calls
 * HangRecovery. HangRecovery is driven through Offer's hooks, so no window opens and no program
 * restarts. One test runs the watch on its own thread with the real clock, and the last ones use a
 * real message box and a real helper process.
 */
#include "TandroDesktop/hang/hang_recovery.hpp"
#include "TandroDesktop/hang/hang_reporting.hpp"
#include "TandroDesktop/hang/hang_watch.hpp"
#include "TandroDesktop/launch_options.hpp"
#include "base/async/test_world.hpp"
#include "base/log/logger.hpp"
#include "base/log/sink.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace tandro;
using Kind = HangWatch::Event::Kind;

// The watched thread, held by the test: pings wait until the test lets them run.
struct Main {
    std::deque<std::function<void()>> pending;
    // Each job is taken off the queue before it runs, so a job that posts another ping does not
    // disturb the one in hand; the loop then runs the new one too.
    void answer() {
        while (!pending.empty()) {
            auto job = std::move(pending.front());
            pending.pop_front();
            job();
        }
    }
};

// The watch's callbacks point into this object, so it must stay where it was built. The watch is
// declared last and therefore let go first, while the queue and the event list still exist.
struct Watch {
    rt::test::World world;
    Main main;
    std::vector<HangWatch::Event> events;
    std::shared_ptr<HangWatch> watch;

    explicit Watch(HangWatch::Limits limits = {}) {
        watch = HangWatch::make(
            limits, [this](std::function<void()> job) { main.pending.push_back(std::move(job)); },
            [this](HangWatch::Event e) { events.push_back(e); });
        EXPECT_TRUE(watch->begin());
    }
    // Beats with the main thread blocked for `seconds`, then lets it answer.
    void blockFor(double seconds) {
        const double beat = watch->limits().beat;
        watch->tick(); // sends the ping
        // The stall is counted from the ping sent just above. With a beat of 0.1 s, blockFor(0.7)
        // makes seven steps. Adding up 0.1 is not exact, and the small slack keeps a rounding
        // error from dropping the last step.
        for (double t = beat; t <= seconds + 1e-9; t += beat) {
            world.advance(rt::secs(beat));
            watch->tick();
            world.runUntilIdle();
        }
        // The answer only queues the recovered event; the queue has to run once more before events
        // holds it.
        main.answer();
        world.runUntilIdle();
    }
    std::vector<Kind> kinds() const {
        std::vector<Kind> k;
        for (const auto& e : events)
            k.push_back(e.kind);
        return k;
    }
};

TEST(HangWatch, ReportsAtTheLimits) {
    struct Case {
        double blocked;
        std::vector<Kind> kinds;
    };
    // With the default limits of 2 s and 8 s, 1.5 s gives no event at all, not even a recovery; 5
    // s passes the first limit, 12 s both.
    const Case cases[] = {
        {1.5, {}}, {5, {Kind::hang, Kind::recovered}}, {12, {Kind::hang, Kind::stuck, Kind::recovered}}};
    for (const auto& c : cases) {
        Watch w;
        w.blockFor(c.blocked);
        EXPECT_EQ(w.kinds(), c.kinds) << c.blocked;
        for (const auto& e : w.events) {
            // A hang or stuck event carries the time at which its limit was reached, while the
            // recovery carries the whole stall: 2, 8 and 12 for the 12 s case.
            const double expected = e.kind == Kind::hang ? 2.0 : e.kind == Kind::stuck ? 8.0 : c.blocked;
            EXPECT_DOUBLE_EQ(e.seconds, expected);
        }
    }
}

TEST(HangWatch, InjectedLimitsAndAFreshReportForTheNextStall) {
    Watch w(HangWatch::Limits{0.1, 0.3, 0.6});
    w.blockFor(0.7);
    EXPECT_EQ(w.kinds(), (std::vector<Kind>{Kind::hang, Kind::stuck, Kind::recovered}));
    EXPECT_NEAR(w.events[0].seconds, 0.3, 1e-9);
    EXPECT_NEAR(w.events[1].seconds, 0.6, 1e-9);
    EXPECT_TRUE(w.watch->mainIsResponding());
    // Emptied so that the second stall is judged alone. Its 0.4 s passes 0.3 but not 0.6, so a
    // hang is reported anew and no stuck follows.
    w.events.clear();
    w.blockFor(0.4);
    EXPECT_EQ(w.kinds(), (std::vector<Kind>{Kind::hang, Kind::recovered}));
}

TEST(HangWatch, ResponsivenessAndStopping) {
    Watch w;
    EXPECT_TRUE(w.watch->mainIsResponding());
    // Silence counts only while a ping is waiting. The limit itself is already too long: 1.9 s
    // still passes as responding, 2.0 s does not, and no further tick is needed to see it.
    w.watch->tick();
    w.world.advance(rt::secs(1.9));
    EXPECT_TRUE(w.watch->mainIsResponding());
    w.world.advance(rt::secs(0.1));
    EXPECT_FALSE(w.watch->mainIsResponding());
    w.main.answer();
    EXPECT_TRUE(w.watch->mainIsResponding());
    // A watch that has begun refuses to begin again, and after stop() a tick returns false.
    EXPECT_FALSE(w.watch->begin());
    w.watch->stop();
    EXPECT_FALSE(w.watch->tick());
}

TEST(HangWatch, ADebuggerIsSeenInTheStatusFile) {
    // The text has the form of Linux's /proc status file. A tracer's process id other than 0 means
    // a debugger is attached; 0, or no such line, means none.
    EXPECT_TRUE(HangWatch::tracedIn("Name:\tx\nTracerPid:\t4242\nUid:\t0\n"));
    EXPECT_FALSE(HangWatch::tracedIn("Name:\tx\nTracerPid:\t0\n"));
    EXPECT_FALSE(HangWatch::tracedIn(""));
}

// The watch on its own thread, on the real clock: pings come from that thread, the events from its queue,
// and the answer from the watched one.
TEST(HangWatchThread, ReportsAStallAndItsEndFromItsOwnThread) {
    // Guards pings, answering and kinds, which the callbacks and the test's thread both touch.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<void()>> pings;
    bool answering = false; // once the stall is over, the watched thread answers each ping at once
    std::vector<Kind> kinds;
    // These are real seconds: the hang comes after 0.1 s, while the 30 s for stuck lie far beyond
    // a normal run, so the final list holds just two events.
    auto watch = HangWatch::make(
        HangWatch::Limits{0.02, 0.1, 30},
        [&](std::function<void()> job) {
            {
                std::lock_guard guard(lock);
                if (!answering) {
                    pings.push_back(std::move(job));
                    return;
                }
            }
            // Runs after the guard's scope has ended, so the answer never runs under the lock that
            // the event callback takes.
            job();
        },
        [&](HangWatch::Event e) {
            std::lock_guard guard(lock);
            kinds.push_back(e.kind);
            changed.notify_all();
        });
    watch->start();
    // Events stay in kinds, so one that came before the wait began is found at once. The 10 s
    // bound makes a missing event a failure and not an endless wait.
    const auto seen = [&](Kind kind) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10),
                                [&] { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); });
    };
    EXPECT_TRUE(seen(Kind::hang)) << "no ping was answered";
    std::deque<std::function<void()>> answers;
    {
        // The swap and the flag change under one lock. A ping therefore lands in the queue before
        // the swap or sees answering set; none is left behind unanswered.
        std::lock_guard guard(lock);
        answers.swap(pings);
        answering = true;
    }
    for (auto& answer : answers)
        answer();
    EXPECT_TRUE(seen(Kind::recovered));
    watch->stop();
    EXPECT_FALSE(watch->tick());
    // The thread lets the watch go at its next beat; the callbacks above must not outlive the test.
    const std::weak_ptr<HangWatch> held = watch;
    // The test's own reference must go first, or held could not expire however soon the thread
    // ended.
    watch.reset();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!held.expired() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(held.expired()) << "the watch's thread went on after stop";
    std::lock_guard guard(lock);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::hang, Kind::recovered}));
}

// An alert the test answers.
struct FakeAlert final : HangRecovery::Alert {
    // Shared with the test, because the offer owns the alert and may have destroyed it by the time
    // the test looks. No value means still open, true means restart, false means wait.
    std::shared_ptr<std::optional<bool>> answer;
    std::shared_ptr<bool> cancelled;
    std::optional<bool> poll() override { return *answer; }
    void cancel() override { *cancelled = true; }
};

// Stands in for the person and the system during an offer. The hooks capture this object, so it
// must outlive them. flushed is counted by the callback each test passes to offer(), not by a
// hook.
struct Offer {
    std::shared_ptr<std::optional<bool>> answer = std::make_shared<std::optional<bool>>();
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
    int shown = 0, waits = 0, relaunched = 0, flushed = 0;
    std::function<void()> duringWait;

    HangRecovery::Hooks hooks() {
        HangRecovery::Hooks h;
        h.show = [this](const std::string& name) -> std::unique_ptr<HangRecovery::Alert> {
            EXPECT_EQ(name, "tandro");
            ++shown;
            auto a = std::make_unique<FakeAlert>();
            a->answer = answer;
            a->cancelled = cancelled;
            return a;
        };
        // Returns at once without moving the clock, so an offer's polling takes no real time.
        // duringWait lets a test change something between two polls.
        h.wait = [this](rt::Duration d) {
            EXPECT_EQ(d, rt::secs(1));
            ++waits;
            if (duringWait)
                duringWait();
        };
        h.relaunch = [this] { ++relaunched; };
        return h;
    }
};

TEST(HangRecovery, TheAlertClosesByItselfWhenTheMainThreadAnswers) {
    Watch w;
    // The ping has to go out before the clock moves; 9 s without an answer then leaves the main
    // thread not responding. It answers during the third wait, and the offer ends there with the
    // alert cancelled.
    w.watch->tick();
    w.world.advance(rt::secs(9));
    Offer offer;
    offer.duringWait = [&] {
        if (offer.waits == 3)
            w.main.answer();
    };
    EXPECT_FALSE(HangRecovery::offer(
        "tandro", *w.watch, [&] { ++offer.flushed; }, offer.hooks()));
    EXPECT_EQ(offer.waits, 3);
    EXPECT_TRUE(*offer.cancelled);
    EXPECT_EQ(offer.relaunched + offer.flushed, 0);
}

TEST(HangRecovery, RestartFlushesThenRelaunchesAndWaitDoesNot) {
    Watch w;
    w.watch->tick();
    w.world.advance(rt::secs(9));
    Offer restart;
    *restart.answer = true;
    EXPECT_TRUE(HangRecovery::offer(
        "tandro", *w.watch, [&] { ++restart.flushed; }, restart.hooks()));
    EXPECT_EQ(restart.flushed, 1);
    EXPECT_EQ(restart.relaunched, 1);

    Offer wait;
    *wait.answer = false;
    EXPECT_FALSE(HangRecovery::offer(
        "tandro", *w.watch, [&] { ++wait.flushed; }, wait.hooks()));
    EXPECT_EQ(wait.relaunched + wait.flushed, 0);

    // Here no alert can be shown, and the offer ends without a restart. The flush callback is
    // empty and would throw if called, so this also shows that it is left alone.
    HangRecovery::Hooks none = wait.hooks();
    none.show = [](const std::string&) { return std::unique_ptr<HangRecovery::Alert>(); };
    EXPECT_FALSE(HangRecovery::offer("tandro", *w.watch, {}, none));
}

TEST(HangRecovery, TheStuckEventOffersTheRestartOnce) {
    Watch w;
    Offer offer;
    *offer.answer = false;
    // The handler reaches the watch through a weak pointer, so it does not keep the watch alive.
    auto box = std::make_shared<std::weak_ptr<HangWatch>>(w.watch);
    const log::Logger logger("test", "hangs");
    auto handler = HangReporting::handler("tandro", nullptr, logger, box, offer.hooks());
    handler({Kind::hang, 2});
    EXPECT_EQ(offer.shown, 0);
    handler({Kind::stuck, 8});
    EXPECT_EQ(offer.shown, 1);
    handler({Kind::recovered, 12});
    EXPECT_EQ(offer.shown, 1);
}

// What the hang watch's handler writes.
struct Lines final : log::Sink {
    std::mutex m;
    std::vector<log::Record> records;
    void write(const log::Record& r) override {
        std::lock_guard lock(m);
        records.push_back(r);
    }
};

// A stall is reported once, when it ends, with its own length, whatever the limit it was seen at.
TEST(HangReporting, AStallIsReportedWithItsRealLength) {
    for (const double blocked : {2.5, 5.0, 7.5}) {
        auto lines = std::make_shared<Lines>();
        const log::ScopedSink scoped(lines);
        Watch w;
        auto box = std::make_shared<std::weak_ptr<HangWatch>>(w.watch);
        const auto handler = HangReporting::handler("tandro", nullptr, log::Logger("test", "hangs"), box, {});
        // The lengths lie between the 2 s and 8 s limits, so each stall gives a hang and a
        // recovery but no offer, and the empty hooks are enough. For 7.5 s the one error must say
        // 7.5 s.
        w.blockFor(blocked);
        for (const auto& e : w.events)
            handler(e);
        std::vector<std::string> errors;
        for (const auto& r : lines->records)
            if (r.level >= log::Level::error)
                errors.push_back(r.message);
        char expected[64];
        std::snprintf(expected, sizeof expected, "main thread was silent for %.1f s", blocked);
        EXPECT_EQ(errors, std::vector<std::string>{expected}) << blocked;
    }
}

TEST(HangRecovery, RelaunchArgumentsAreSeparate) {
    // The given path takes the place of the old first argument and the flag with its value comes
    // next. The last argument stays one element, spaces and semicolon included, since no shell
    // line is built.
    EXPECT_EQ(
        HangRecovery::relaunchArguments(
            "/opt/tandro/tandro", {"./tandro", "-TandroLaunch", "freeze", "tandro://home; rm -rf ~"}, 42),
        (std::vector<std::string>{"/opt/tandro/tandro", "-TandroRelaunchAfter", "42", "-TandroLaunch",
                                  "freeze", "tandro://home; rm -rf ~"}));
    // A second restart replaces the earlier flag.
    EXPECT_EQ(HangRecovery::relaunchArguments("/p", {"/p", "-TandroRelaunchAfter", "41", "-x", "y"}, 42),
              (std::vector<std::string>{"/p", "-TandroRelaunchAfter", "42", "-x", "y"}));
    // The person asked for the restart: it is no start at login.
    EXPECT_EQ(HangRecovery::relaunchArguments("/p", {"/p", "--at-login", "-x", "y"}, 42),
              (std::vector<std::string>{"/p", "-TandroRelaunchAfter", "42", "-x", "y"}));
}

// The offer's title bar shows its whole title: the box is at least as wide as the title in a bold title
// font with the window manager's icon and buttons beside it.
TEST(HangRecovery, TheOfferIsWideEnoughForItsTitle) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps using argc and argv, so they are declared before it and outlive it.
    int argc = 1;
    char name[] = "tandro";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const auto box = HangRecovery::alertBox("tandro");
    box->show();
    QApplication::processEvents();
    EXPECT_EQ(box->windowTitle(), "tandro stopped responding");
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
    // If the title measured 220 px and the bar 24 px, the box would have to be at least 316 px
    // wide: four bar heights stand for the icon and buttons.
    EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 4 * bar);
    EXPECT_EQ(box->defaultButton()->text(), "Restart tandro");
}

// The helper is told when the stuck program did not have the keyboard, so that its offer does not take it.
TEST(HangRecovery, TheHelperIsToldWhetherTheProgramHadTheKeyboard) {
    EXPECT_EQ(HangRecovery::alertArguments("/p", "tandro", true),
              (std::vector<std::string>{"/p", "-TandroHangAlert", "tandro"}));
    EXPECT_EQ(HangRecovery::alertArguments("/p", "tandro", false),
              (std::vector<std::string>{"/p", "-TandroHangAlert", "tandro", "-TandroHangAlertQuiet"}));
    // The built arguments go back through the program's own parser, so a flag spelled differently
    // on the two sides would fail here.
    const auto options = LaunchOptions::parse(HangRecovery::alertArguments("/p", "tandro", false));
    EXPECT_EQ(options.hangAlert, std::optional<std::string>("tandro"));
    EXPECT_TRUE(options.hangAlertQuiet);
    EXPECT_FALSE(LaunchOptions::parse({"/p", "-TandroHangAlert", "tandro"}).hangAlertQuiet);
}

TEST(HangRecovery, TheHelperProcessIsShownAndDismissed) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The helper inherits the offscreen setting from this process and so needs no desktop.
    auto alert = HangRecovery::spawnAlert(TANDRO_PROGRAM, "tandro");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->poll(), std::nullopt); // up, waiting for an answer
    alert->cancel();
    // A cancelled alert reads as false, the same answer as choosing to wait, so it cannot be taken
    // for a restart.
    EXPECT_EQ(alert->poll(), std::optional<bool>(false));
    EXPECT_FALSE(HangRecovery::spawnAlert("/nonexistent/tandro", "tandro"));
}

} // namespace

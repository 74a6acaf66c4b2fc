/*
 * Runs a computer session against fakes and a virtual clock, and checks who may control the
 * computer, when control is refused and what takes it away. The fixture wires one session to fake
 * permissions, presence, stop switch and displays; a test changes a fake, then begins a task,
 * feeds input or advances the clock. The hooks write into one shared list, so the tests can check
 * the order of events as well as their number. After a kill the tests drain the world before they
 * read that list.
 */
#include "device/computer/computer_session.hpp"

#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "device/computer/computer_consent.hpp"
#include "device/computer/computer_settings.hpp"
#include "device/device_data_error.hpp"
#include "platform/input/fake_input.hpp"
#include "platform/permissions/fake_desktop_facts.hpp"
#include "platform/screen/fake_displays.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tandro::device {
namespace {

using namespace std::chrono_literals;
using platform::input::Disposition;
using platform::input::RawInput;

// The false is the field that marks Esc in the key events further down, so it stays unset for
// movement.
RawInput motion(double dx, double dy = 0) {
    return {RawInput::Kind::motion, false, dx, dy};
}

// Members are initialised in the order they are declared, so the store and the facts must stay
// above the settings and the consent built from them.
struct ComputerSessionTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
    std::shared_ptr<platform::FakeDesktopFacts> facts = std::make_shared<platform::FakeDesktopFacts>();
    std::shared_ptr<platform::input::FakeDesktopPresence> presence =
        std::make_shared<platform::input::FakeDesktopPresence>();
    std::shared_ptr<platform::input::FakeRawInputWatch> stopSwitch =
        std::make_shared<platform::input::FakeRawInputWatch>();
    std::shared_ptr<platform::screen::FakeDisplays> displays =
        std::make_shared<platform::screen::FakeDisplays>();
    std::shared_ptr<ComputerSettings> settings = std::make_shared<ComputerSettings>(store, facts);
    std::shared_ptr<ComputerConsent> consent = std::make_shared<ComputerConsent>(consentStorage(store));
    // Empty means healthy. A text here becomes the refusal word for word.
    std::optional<std::string> health;
    std::vector<std::string> released;
    std::shared_ptr<ComputerSession> session;
    std::vector<std::string> calls;
    // The answer the stopKey hook gives; false plays a host that could not take the key.
    bool stopKeyWorks = true;

    void SetUp() override {
        facts->x11 = true;
        facts->atspi = true;
        settings->setEnabled(true);
        ComputerSession::Parts parts{settings, consent, stopSwitch, presence, displays};
        // Captures the fixture, not the value, so a test can change the health after the session
        // is made.
        parts.accessibilityHealth = [this] { return health; };
        parts.releaseTask = [this](const std::string& task) { released.push_back(task); };
        session = ComputerSession::make(parts);
        ComputerSessionHooks hooks;
        hooks.onBegin = [this](const ComputerSessionStart& s) { calls.push_back("begin " + s.taskId); };
        hooks.onEnd = [this](const std::string& task) { calls.push_back("end " + task); };
        hooks.onKill = [this](const std::string& task, const std::string& why) {
            calls.push_back("kill " + task + ": " + why);
        };
        // The request is logged before the answer is given, so a failed attempt also leaves a
        // "stopKey on" in the list.
        hooks.stopKey = [this](bool on) {
            calls.push_back(on ? "stopKey on" : "stopKey off");
            return stopKeyWorks;
        };
        session->setHooks(hooks);
    }

    // Runs the coroutine to its end on the virtual clock, including any wait for the owner, and
    // lets its exception out to the caller.
    ComputerGeometry begin(const std::string& task, ComputerMode mode = ComputerMode::drive,
                           std::optional<ComputerTargetApp> target = std::nullopt) {
        return world.run(session->begin(task, "goal", mode, target));
    }
    // Gives the refusal's text, or "began". On "began" the session stays open, so later steps in
    // the same test have an owner to deal with. Any other exception type escapes and fails the
    // test.
    std::string refusal(const std::string& task, ComputerMode mode = ComputerMode::drive,
                        std::optional<ComputerTargetApp> target = std::nullopt) {
        try {
            begin(task, mode, target);
        } catch (const DeviceDataError& e) {
            return e.message;
        }
        return "began";
    }
    // The same idea for require, which is a plain call and needs no world to run it.
    std::string requireRefusal(const std::string& task) {
        try {
            session->require(task);
        } catch (const DeviceDataError& e) {
            return e.message;
        }
        return "owns";
    }
};

// Each step repairs only the fault just reported, so the next message shows which check comes
// next: setting, screen, accessibility, health, lock, target app.
TEST_F(ComputerSessionTest, BeginRefusesInOrder) {
    settings->setEnabled(false);
    facts->x11 = false;
    // Screen access is missing here too, yet the owner's setting is reported: it is checked first.
    EXPECT_EQ(refusal("A"),
              "The owner hasn't turned on \u201cLet tandro use this computer\u201d (tandro Mac app: "
              "Settings, Hands).");
    settings->setEnabled(true);
    EXPECT_EQ(refusal("A"), "tandro needs Screen Recording on this computer (Settings, Permissions).");
    facts->x11 = true;
    facts->atspi = false;
    EXPECT_EQ(refusal("A"),
              "tandro needs Accessibility on this computer to click and type (Settings, Permissions).");
    facts->atspi = true;
    health = "The accessibility tree is stuck.";
    EXPECT_EQ(refusal("A"), "The accessibility tree is stuck.");
    health.reset();
    presence->locked = true;
    EXPECT_EQ(refusal("A"), "The computer is locked. tandro can't and won't unlock it; The owner needs to be "
                            "at the computer.");
    presence->locked = false;
    EXPECT_EQ(refusal("A", ComputerMode::background), "Say which app to work in.");
    // A refused begin must leave no trace: no hook has run and no task holds the computer.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(session->activeTask(), std::nullopt);
}

TEST_F(ComputerSessionTest, ADriveSessionStartsTheSwitchAndEnds) {
    const auto geometry = begin("A");
    // The display is 1512 by 982 at scale 1. The geometry's own width is a derived value, 1456, as
    // the last check of this test shows.
    EXPECT_EQ(geometry, ComputerGeometry::make({0, 0}, 1512, 982, 1));
    EXPECT_TRUE(stopSwitch->running());
    EXPECT_EQ(session->current(), (ComputerSession::Current{ComputerMode::drive, std::nullopt}));
    EXPECT_EQ(calls, std::vector<std::string>{"begin A"});
    // The owning task begins again: the same geometry, no hook.
    EXPECT_EQ(begin("A"), geometry);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(refusal("B"), "tandro is already using this computer for another task.");
    // An end from a task that isn't the owner does nothing: A stays active and no "end B" is
    // logged.
    world.run(session->end("B"));
    EXPECT_EQ(session->activeTask(), "A");
    world.run(session->end("A"));
    EXPECT_FALSE(stopSwitch->running());
    // The stop key is switched off even though a drive session never asked for it, and before the
    // end hook runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin A", "stopKey off", "end A"}));
    EXPECT_EQ(released, std::vector<std::string>{"A"});
    // A normal end leaves no stopped reason, which is what lets the same task begin again below.
    EXPECT_EQ(session->stoppedReason("A"), std::nullopt);
    EXPECT_EQ(begin("A").width, 1456); // an ended task may begin again
}

TEST_F(ComputerSessionTest, ItWaitsSixSecondsForTheOwnerToLetGo) {
    // Half a second since the last input counts as the owner being busy.
    presence->idle = 0.5;
    EXPECT_EQ(refusal("A"),
              "The owner is using the computer right now, so tandro didn't take over. Try again "
              "when they\u2019re away from it, or work in the background.");
    // One read at once and one after each half second: 6 s / 0.5 s = 12 waits, so 13 reads before
    // it gives up.
    EXPECT_EQ(presence->idleReads, 13);
    presence->idleReads = 0;
    // Spawned rather than run to its end, so the test can change the idle time while the begin is
    // still waiting.
    auto handle = rt::spawn(world.main(), session->begin("A", "", ComputerMode::drive, std::nullopt));
    world.advance(2s);
    EXPECT_FALSE(handle.done());
    // Two seconds without input is enough, and the waiting begin notices at its next read, within
    // the 500 ms below.
    presence->idle = 2.0;
    world.advance(500ms);
    EXPECT_TRUE(handle.done());
    EXPECT_EQ(session->activeTask(), "A");
}

TEST_F(ComputerSessionTest, BackgroundSessionsNeedTheHostsStopKey) {
    const ComputerTargetApp app{42, "org.gnome.TextEditor", "Text Editor"};
    stopKeyWorks = false;
    EXPECT_EQ(refusal("A", ComputerMode::background, app),
              "tandro couldn't set up its stop key (Alt+Super+Esc), so it won't work in the background. "
              "Another app may be using that key.");
    EXPECT_EQ(session->activeTask(), std::nullopt); // the claim was given back
    stopKeyWorks = true;
    begin("A", ComputerMode::background, app);
    // In the background the owner's typing and mouse use must not stop the work, so the raw input
    // watch stays off and the host's stop key takes its place.
    EXPECT_FALSE(stopSwitch->running());
    EXPECT_EQ(session->current(), (ComputerSession::Current{ComputerMode::background, app}));
    session->kill("Stopped by the key.");
    world.runUntilIdle();
    EXPECT_EQ(session->current(), std::nullopt);
    // The first "stopKey on" is the failed attempt, which is followed by neither a begin nor an
    // off. A kill runs the normal end first and reports the kill last.
    EXPECT_EQ(calls, (std::vector<std::string>{"stopKey on", "stopKey on", "begin A", "stopKey off", "end A",
                                               "kill A: Stopped by the key."}));
}

TEST_F(ComputerSessionTest, DefaultHooksHaveNoStopKey) {
    // With no hooks set there is nobody to provide a stop key, so a background session must be
    // refused rather than run without one.
    session->setHooks({});
    EXPECT_NE(
        refusal("A", ComputerMode::background, ComputerTargetApp{1, std::nullopt, "X"}).find("stop key"),
        std::string::npos);
}

TEST_F(ComputerSessionTest, NoStopSwitchNoSessionAndTheClaimIsGivenBack) {
    // The fake now refuses to start, which happens after the session has claimed the task, so the
    // claim has to be undone.
    stopSwitch->refuse = true;
    EXPECT_EQ(refusal("A"), "tandro couldn't start its stop switch (Esc), so it won't control the computer. "
                            "Check Accessibility in Settings, then try again.");
    EXPECT_EQ(session->activeTask(), std::nullopt);
    // NO_SESSION and not STOPPED: a failed start isn't remembered as a stop, so it doesn't block
    // the task later.
    EXPECT_EQ(requireRefusal("A"), "NO_SESSION: tandro isn't controlling this computer right now.");
    stopSwitch->refuse = false;
    EXPECT_EQ(refusal("B"), "began");
}

// The pointers and the name are taken by value so they live in the coroutine's frame across the
// wait. A reference could dangle once the caller's temporaries are gone.
rt::Task<void> tryBegin(std::shared_ptr<ComputerSession> session, std::string task,
                        std::shared_ptr<std::vector<std::string>> out) {
    try {
        co_await session->begin(task, "", ComputerMode::drive, std::nullopt);
        out->push_back(task + " began");
    } catch (const DeviceDataError& e) {
        out->push_back(task + ": " + e.message);
    }
}

TEST_F(ComputerSessionTest, RacingBeginsLeaveOneOwner) {
    // Zero idle time makes both begins pass the first checks and wait side by side, with no owner
    // yet.
    presence->idle = 0;
    auto out = std::make_shared<std::vector<std::string>>();
    rt::spawn(world.main(), tryBegin(session, "A", out));
    rt::spawn(world.main(), tryBegin(session, "B", out));
    world.advance(1s);
    presence->idle = 5; // both wake from the same wait
    world.advance(500ms);
    world.runUntilIdle();
    // Sorted because the order in which the two finish isn't part of the rule; who wins is.
    std::sort(out->begin(), out->end());
    EXPECT_EQ(*out, (std::vector<std::string>{"A began",
                                              "B: tandro is already using this computer for another task."}));
    EXPECT_EQ(calls, std::vector<std::string>{"begin A"});
    // The loser must find the claim taken after its wait, before it touches the stop switch.
    // Checking ownership only before the wait would start the switch twice.
    EXPECT_EQ(stopSwitch->starts, 1);
}

TEST_F(ComputerSessionTest, TheOwnersInputStopsTheSession) {
    struct Case {
        RawInput event;
        Disposition disposition;
        const char* reason;
    };
    // Esc is dropped, so the app in front never receives the key meant for tandro. Other input is
    // passed on, as the owner meant it for the computer.
    const Case cases[] = {
        {{RawInput::Kind::keyDown, true, 0, 0}, Disposition::drop, "The owner pressed Esc."},
        {{RawInput::Kind::keyDown, false, 0, 0},
         Disposition::pass,
         "The owner started typing, so tandro stopped."},
        {{RawInput::Kind::buttonDown, false, 0, 0},
         Disposition::pass,
         "The owner took the mouse, so tandro stopped."},
        {{RawInput::Kind::scroll, false, 0, 0},
         Disposition::pass,
         "The owner took the mouse, so tandro stopped."},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new name each round, because a stopped task is refused when it begins again.
        const std::string task = "T" + std::to_string(n++);
        begin(task);
        // A click stops it however soon it comes.
        EXPECT_EQ(stopSwitch->feed(c.event), c.disposition);
        world.runUntilIdle();
        EXPECT_EQ(session->stoppedReason(task), c.reason);
        EXPECT_EQ(calls.back(), "kill " + task + ": " + c.reason);
        EXPECT_FALSE(stopSwitch->running());
        EXPECT_EQ(refusal(task), std::string("STOPPED: ") + c.reason);
        EXPECT_EQ(requireRefusal(task), std::string("STOPPED: ") + c.reason);
    }
    // No session: everything passes.
    EXPECT_EQ(session->handle({RawInput::Kind::keyDown, true, 0, 0}), Disposition::pass);
}

TEST_F(ComputerSessionTest, PointerTravel) {
    begin("A");
    world.advance(600ms);
    // Travel adds up both axes without their signs: 6 + 4 = 10, which is still tolerated.
    EXPECT_EQ(stopSwitch->feed(motion(6, -4)), Disposition::pass);
    EXPECT_EQ(session->activeTask(), "A"); // 10 points
    // Longer than the one second window, so the first 10 points drop out. If they still counted,
    // the next 10 would make 20 and stop the session.
    world.advance(1100ms);
    stopSwitch->feed(motion(10));
    EXPECT_EQ(session->activeTask(), "A"); // 10, a pause, 10
    stopSwitch->feed(motion(0, 3));
    world.runUntilIdle();
    EXPECT_EQ(session->stoppedReason("A"),
              "The owner moved the mouse, so tandro stopped."); // 13 in one second

    begin("B");
    world.advance(400ms);
    stopSwitch->feed(motion(13));
    EXPECT_EQ(session->activeTask(), "B"); // the first half second is grace
    world.advance(200ms);
    // One point alone is far below the limit. It stops the session because the 13 points from 200
    // ms earlier are still in the window, making 14. The task is released inside feed, with no
    // need to drain the world first.
    stopSwitch->feed(motion(1));
    EXPECT_EQ(session->activeTask(), std::nullopt); // but its travel still counts
}

// Idle time is judged only at ticks, so a session can outlive its two minutes a little: the last
// activity is at 134 s and the end comes at 255 s.
TEST_F(ComputerSessionTest, TwoIdleMinutesEndTheSession) {
    begin("A");
    world.advance(100s);
    session->touch();
    world.advance(34s); // the tick at 120 s finds only 20 s without activity
    EXPECT_EQ(session->activeTask(), "A");
    // A successful require counts as activity, as touch does. Without it the tick at 240 s would
    // find 140 s since the touch and end the session.
    session->require("A"); // at 134 s
    world.advance(120s);   // at 254 s: the tick at 240 s found 106 s
    EXPECT_EQ(session->activeTask(), "A");
    world.advance(1s); // the tick at 255 s: 121 s
    EXPECT_EQ(session->activeTask(), std::nullopt);
    // Idling out is an end and not a kill: there is no kill entry and no stopped reason.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin A", "stopKey off", "end A"}));
    EXPECT_EQ(session->stoppedReason("A"), std::nullopt);
}

TEST_F(ComputerSessionTest, RequireAndApprovals) {
    EXPECT_EQ(requireRefusal("A"), "NO_SESSION: tandro isn't controlling this computer right now.");
    begin("A");
    EXPECT_EQ(requireRefusal("A"), "owns");
    EXPECT_EQ(requireRefusal("B"), "NO_SESSION: tandro isn't controlling this computer right now.");
    // A locked screen refuses the action but doesn't end the session, so A still owns the computer
    // afterwards.
    presence->locked = true;
    EXPECT_EQ(requireRefusal("A"), "The computer is locked, so tandro stopped.");
    EXPECT_EQ(session->activeTask(), "A");
    // An approval can be spent once; the second use of the same id fails.
    EXPECT_TRUE(session->useApproval("ap1"));
    EXPECT_FALSE(session->useApproval("ap1"));
    world.run(session->end("A"));
    EXPECT_FALSE(session->useApproval("ap1"));
}

TEST_F(ComputerSessionTest, TheFiftyFirstStoppedTaskResetsTheMap) {
    // Fifty reasons fit. The 51st empties the map before it is stored, so T50 is gone as well as
    // T1; dropping only the oldest would have kept T50.
    for (int i = 1; i <= 51; ++i) {
        begin("T" + std::to_string(i));
        session->kill("stop " + std::to_string(i));
        world.runUntilIdle();
    }
    EXPECT_EQ(session->stoppedReason("T51"), "stop 51");
    EXPECT_EQ(session->stoppedReason("T50"), std::nullopt);
    EXPECT_EQ(session->stoppedReason("T1"), std::nullopt);
}

TEST_F(ComputerSessionTest, CleanUpForgetsOnceConsents) {
    const ConsentApp app{"kitty", "kitty"};
    begin("A");
    consent->record(ComputerConsent::Decision::once, app, "A", false, rt::clock().wall());
    session->kill("stop");
    // Checked before the world is drained: the "once" consent must be gone as soon as kill
    // returns, so that the app is asked about again.
    EXPECT_EQ(consent->check(app, 1, "A", false, rt::clock().wall()),
              ComputerConsent::Verdict{ComputerConsent::Ask{app}});
    world.runUntilIdle();
}

} // namespace
} // namespace tandro::device

/*
 * Drives the presentation coordinator with a scripted surface, a recorded log and virtual time. A
 * request goes in through present; the coordinator plans, asks the surface whether something
 * blocks the way, and opens a level as presenting. The tests then play the screen's part:
 * didAppear makes the level shown, and didDismiss reports that it has gone, which lets the next
 * plan go ahead. When such a report is left out, the watchdog timers take over, and the tests step
 * time to just before and exactly onto each limit. Log lines are compared word for word, so their
 * wording and order are part of what is checked.
 */
#include "core/presentation/presentation_coordinator.hpp"

#include "base/async/test_world.hpp"
#include "base/observe/observation.hpp"

#include <gtest/gtest.h>

#include <deque>

using namespace tandro;
using K = PresentationKind;
using O = PresentationOrigin;
using Phase = PresentationPhase;

namespace {

// Identity is the name alone, while version takes part only in equality. That lets a test ask
// again for the same request and see whether the new route replaced the old one.
struct Route {
    Route(std::string name, K k, std::string version = {})
        : name(std::move(name)), k(k), version(std::move(version)) {}
    std::string name;
    K k;
    std::string version;
    std::string id() const { return name; }
    K kind() const { return k; }
    bool operator==(const Route&) const = default;
};

using Coordinator = PresentationCoordinator<Route>;
using Entry = Coordinator::Entry;

// A surface that answers from a queue and reports nothing in the way once the queue is empty. It
// doesn't close anything itself: the callbacks are kept so that a test can run them in time, late
// or not at all.
class Surface final : public PresentationSurface {
public:
    PresentationBlocker blocker(int level) override {
        asked.push_back(level);
        if (!answers.empty()) {
            const auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return PresentationBlocker::none;
    }
    void clearBlocker(std::function<void()> then) override { clears.push_back(std::move(then)); }

    std::vector<int> asked;
    std::deque<PresentationBlocker> answers;
    std::vector<std::function<void()>> clears;
};

class Presentation : public ::testing::Test {
protected:
    // Also called by hand in tests that make a second coordinator. The surface and lines stay the
    // same objects, so their contents carry over and such tests compare from a remembered
    // position.
    void SetUp() override {
        coordinator->log = [this](const std::string& line) { lines.push_back(line); };
        coordinator->surface = surface;
    }

    // Asks and lets the timers that start now begin.
    void present(const Route& route, O origin = O::inApp, std::optional<double> expiresAfter = {}) {
        coordinator->present(route, origin, expiresAfter);
        world.runUntilIdle();
    }
    // Brings a request all the way up, standing in for the screen's own report. It suits requests
    // that can be presented at once; for one that has to wait, didAppear finds no presenting
    // level.
    void show(const Route& route, O origin = O::inApp) {
        present(route, origin);
        coordinator->didAppear(route.name);
        world.runUntilIdle();
    }
    void advance(double seconds) { world.advance(rt::secs(seconds)); }

    std::vector<std::pair<std::string, Phase>> levels() const {
        std::vector<std::pair<std::string, Phase>> out;
        for (const auto& level : coordinator->levels()) {
            out.emplace_back(level.id, level.phase);
        }
        return out;
    }
    std::vector<std::string> since(std::size_t from) const {
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
    }

    // The order of these members matters. The coordinator is made from clock, so clock must come
    // first, and world, being declared first, is destroyed last.
    rt::test::World world;
    std::shared_ptr<TaskPresentationClock> clock = std::make_shared<TaskPresentationClock>();
    std::shared_ptr<Coordinator> coordinator = Coordinator::make(clock, PresentationTiming{});
    std::shared_ptr<Surface> surface = std::make_shared<Surface>();
    std::vector<std::string> lines;
};

const Route voice{"voice", K::voice};
const Route confirm{"confirm", K::securityConfirm};
const Route call{"call", K::call};
const Route settings{"settings", K::settings};
const Route permissions{"permissions", K::permissions};

// Names the entry after its seq, so two entries in one comparison have different ids. By default
// it is fresh and not busy, which leaves kind and origin to decide.
Entry entry(K kind, O origin, std::int64_t seq, bool fresh = true, bool busy = false) {
    Entry e(Route{"r" + std::to_string(seq), kind}, origin, seq);
    e.fresh = fresh;
    e.busy = busy;
    return e;
}

} // namespace

// Asks whether a may push b aside. In the first two rows a call meets settings, a pair the call
// wins even when automatic, as the third row shows; so only b being busy, or a no longer being
// fresh, explains the refusal.
TEST(PresentationCoordinatorRules, CanPreempt) {
    struct Case {
        Entry a, b;
        bool preempts;
    };
    // Kind alone doesn't settle it. listenIn takes over from a call when asked for in the app but
    // not when automatic, and permissions take over from a security confirmation when asked for in
    // the app but not through a link.
    const std::vector<Case> cases = {
        {entry(K::call, O::inApp, 2), entry(K::settings, O::inApp, 1, true, true), false}, // b busy
        {entry(K::call, O::inApp, 2, false), entry(K::settings, O::inApp, 1), false},      // a not fresh
        {entry(K::call, O::automatic, 2), entry(K::settings, O::inApp, 1), true},
        {entry(K::listenIn, O::inApp, 2), entry(K::call, O::inApp, 1), true},
        {entry(K::listenIn, O::automatic, 2), entry(K::call, O::inApp, 1), false},
        {entry(K::securityConfirm, O::inApp, 2), entry(K::call, O::inApp, 1), false},
        {entry(K::permissions, O::notification, 2), entry(K::settings, O::inApp, 1), true},
        {entry(K::permissions, O::link, 2), entry(K::securityConfirm, O::inApp, 1), false},
        {entry(K::settings, O::liveActivity, 2), entry(K::shots, O::inApp, 1), true}, // equal ranks
        {entry(K::permissions, O::inApp, 2), entry(K::securityConfirm, O::inApp, 1), true},
        {entry(K::settings, O::hardware, 2), entry(K::voice, O::inApp, 1), true},
        {entry(K::securityConfirm, O::automatic, 2), entry(K::settings, O::inApp, 1), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(Coordinator::canPreempt(cases[i].a, cases[i].b), cases[i].preempts) << "case " << i;
    }
}

// Stack planning, seen through the screen: the requests asked in order (the first one shown when `shown`),
// then the levels the coordinator moves to and what it says.
TEST_F(Presentation, PlanningTable) {
    struct Ask {
        Route route;
        O origin;
    };
    // Levels are what the screen holds half a second after the requests; said is what was logged
    // from the first of them on, without the lines for showing the starting level.
    struct Case {
        const char* name;
        std::optional<Ask> shown;
        bool shownBusy;
        std::vector<Ask> asked;
        std::vector<std::pair<std::string, Phase>> levels;
        std::vector<std::string> said;
    };
    // Two pairs of rows are easy to misread. An automatic call pushes settings aside while
    // automatic permissions don't, so origin counts differently by kind. A security confirmation
    // joins a voice level that is already shown, but when both are wanted and nothing is shown it
    // goes up alone.
    const std::vector<Case> cases = {
        {"nothing asked", std::nullopt, false, {}, {}, {}},
        {"busy freezes",
         Ask{settings, O::inApp},
         true,
         {{call, O::inApp}},
         {{"settings", Phase::shown}},
         {"asked for call (inApp)"}},
        {"automatic call preempts settings",
         Ask{settings, O::inApp},
         false,
         {{call, O::automatic}},
         {{"settings", Phase::dismissing}},
         {"asked for call (automatic)", "settings waits for call"}},
        {"permissions from a notification over settings",
         Ask{settings, O::inApp},
         false,
         {{permissions, O::notification}},
         {{"settings", Phase::dismissing}},
         {"asked for permissions (notification)", "settings waits for permissions"}},
        {"permissions from a link under a security confirmation",
         Ask{confirm, O::inApp},
         false,
         {{permissions, O::link}},
         {{"confirm", Phase::shown}},
         {"asked for permissions (link)"}},
        {"permissions from inside the app over a security confirmation",
         Ask{confirm, O::inApp},
         false,
         {{permissions, O::inApp}},
         {{"confirm", Phase::dismissing}},
         {"asked for permissions (inApp)", "confirm waits for permissions"}},
        {"automatic never preempts",
         Ask{settings, O::inApp},
         false,
         {{permissions, O::automatic}},
         {{"settings", Phase::shown}},
         {"asked for permissions (automatic)"}},
        {"security confirmation stacks on voice",
         Ask{voice, O::inApp},
         false,
         {{confirm, O::inApp}},
         {{"voice", Phase::shown}, {"confirm", Phase::presenting}},
         {"asked for confirm (inApp)"}},
        {"both wanted, nothing shown: the higher rank alone",
         std::nullopt,
         false,
         {{voice, O::inApp}, {confirm, O::inApp}},
         {{"confirm", Phase::presenting}},
         {"asked for voice (inApp)", "asked for confirm (inApp)"}},
        {"equal ranks: the most recent",
         std::nullopt,
         false,
         {{Route{"a", K::bedroom}, O::automatic}, {Route{"b", K::quickNote}, O::automatic}},
         {{"b", Phase::presenting}},
         {"asked for a (automatic)", "asked for b (automatic)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh coordinator each time, on the same world.
        coordinator = Coordinator::make(clock, PresentationTiming{});
        // The new coordinator has neither log nor surface until this runs again.
        SetUp();
        if (c.shown) {
            // An idle surface while the first request is being shown.
            show(c.shown->route, c.shown->origin);
            // Must follow show: a request that isn't known yet can't be marked busy.
            coordinator->setBusy(c.shown->route.name, c.shownBusy);
        }
        // Hold the surface so that a request with nothing in its way waits there.
        if (c.asked.size() > 1) {
            // Without this the first of two requests could go up before the second is asked, and
            // the row would test preemption instead of the choice between two waiting requests.
            surface->answers = {PresentationBlocker::foreign};
        }
        const std::size_t from = lines.size();
        for (const auto& ask : c.asked) {
            coordinator->present(ask.route, ask.origin);
        }
        // From here the surface reports nothing in the way, so the retry can present what it
        // plans.
        surface->answers.clear();
        world.advance(rt::secs(0.5)); // the blocked retry (0.4 s) plans with every request known
        EXPECT_EQ(levels(), c.levels);
        auto said = since(from);
        std::erase_if(said, [](const std::string& line) { return line.ends_with(" is up"); });
        EXPECT_EQ(said, c.said);
        world.advance(rt::secs(60)); // let the watchdogs of this case run out
    }
}

TEST_F(Presentation, HeldAndAttemptsLimitedRequestsAreNeverPlanned) {
    // After twelve failed attempts nothing is planned, even with nothing else wanted.
    present(settings);
    // The wait doubles from 0.4 s and is capped at 3 s, where the fourth would have been 3.2.
    // There are eleven waits for twelve attempts, since nothing follows the last.
    const std::vector<double> waits = {0.4, 0.8, 1.6, 3, 3, 3, 3, 3, 3, 3, 3};
    for (std::size_t attempt = 1; attempt <= 12; ++attempt) {
        EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"settings", Phase::presenting}}));
        // A presenting level has 4 s to report that it appeared. The two steps show it still there
        // at 3.999 s and gone at 4.
        advance(3.999);
        EXPECT_EQ(levels().size(), 1u);
        advance(0.001);
        // The twelfth failure logs two lines, so the last one is the notice of waiting and the one
        // for try 12 comes just before it.
        EXPECT_EQ(lines.back(), attempt == 12
                                    ? "settings waits for the app to come forward"
                                    : "settings didn't appear (try " + std::to_string(attempt) + ")");
        EXPECT_TRUE(levels().empty());
        if (attempt < 12) {
            advance(waits[attempt - 1] - 0.001);
            EXPECT_TRUE(levels().empty());
            advance(0.001);
        }
    }
    EXPECT_EQ(lines[lines.size() - 2], "settings didn't appear (try 12)");
    // One question to the surface for each attempt, so the failed ones didn't cause extra asking.
    EXPECT_EQ(surface->asked.size(), 12u);
    advance(100);
    EXPECT_TRUE(levels().empty());
    EXPECT_EQ(coordinator->entry("settings")->attempts, 12);

    // Asked again automatically: only the route changes, so it stays left out.
    present(Route{"settings", K::settings, "v2"}, O::automatic);
    EXPECT_TRUE(levels().empty());
    EXPECT_EQ(coordinator->entry("settings")->route.version, "v2");
    // retry() forgets the attempts.
    coordinator->retry();
    EXPECT_EQ(levels().size(), 1u);
}

TEST_F(Presentation, VoiceAndSecurityConfirmation) {
    show(voice);
    present(confirm);
    // The surface is asked about level 1, the place above voice, and not about level 0 again.
    EXPECT_EQ(surface->asked.back(), 1);
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"voice", Phase::shown},
                                                                    {"confirm", Phase::presenting}}));
    EXPECT_TRUE(coordinator->holdsPresses());
    coordinator->didAppear("confirm");
    EXPECT_EQ(coordinator->onScreen(), (std::vector<K>{K::voice, K::securityConfirm}));

    // Closing the voice request takes the top level off first; the voice level still draws its route.
    const std::size_t from = lines.size();
    coordinator->close("voice");
    world.runUntilIdle();
    EXPECT_EQ(since(from), (std::vector<std::string>{"closed voice"}));
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"voice", Phase::shown},
                                                                    {"confirm", Phase::dismissing}}));
    // The voice request is already gone, but its level must keep something to draw while the
    // confirmation above it leaves.
    EXPECT_EQ(coordinator->route(0), voice);
    EXPECT_FALSE(coordinator->route(1));
    // onScreen leaves out voice as soon as its request is closed, though its level is still shown,
    // and still counts the confirmation while that is being dismissed.
    EXPECT_EQ(coordinator->onScreen(), (std::vector<K>{K::securityConfirm}));
    coordinator->didDismiss("confirm");
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"voice", Phase::dismissing}}));
    EXPECT_FALSE(coordinator->route(0));
    // Only voice was closed. The confirmation was taken down just to reach the level below it, so
    // it is presented again, now at the bottom.
    coordinator->didDismiss("voice");
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"confirm", Phase::presenting}}));
    EXPECT_EQ(coordinator->route(0), confirm);
}

TEST_F(Presentation, BusyVoiceFreezesTheStack) {
    show(voice);
    coordinator->setBusy("voice", true);
    EXPECT_TRUE(coordinator->holdsPresses());
    present(confirm);
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"voice", Phase::shown}}));
    // Ending the busy state plans again by itself; the confirmation goes up without being asked
    // for a second time.
    coordinator->setBusy("voice", false);
    world.runUntilIdle();
    EXPECT_EQ(levels().size(), 2u);
}

// A call treats the two kinds it pushes aside differently. The voice request is ended and doesn't
// come back, while settings stays wanted, is marked as held by the call and returns when the call
// has gone.
TEST_F(Presentation, ACallEndsVoiceAndHoldsSettings) {
    show(voice);
    std::size_t from = lines.size();
    present(call);
    EXPECT_EQ(since(from), (std::vector<std::string>{"asked for call (inApp)", "voice ended by call"}));
    EXPECT_FALSE(coordinator->isWanted("voice"));
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"voice", Phase::dismissing}}));
    // The call goes up only after voice is reported gone; until then the outgoing level is the
    // only one.
    coordinator->didDismiss("voice");
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"call", Phase::presenting}}));
    EXPECT_EQ(coordinator->route(0), call);
    coordinator->didAppear("call");
    coordinator->close("call");
    coordinator->didDismiss("call");
    EXPECT_TRUE(levels().empty());

    show(settings);
    from = lines.size();
    present(call);
    EXPECT_EQ(since(from), (std::vector<std::string>{"asked for call (inApp)", "settings waits for call"}));
    EXPECT_EQ(coordinator->entry("settings")->heldBy, "call");
    coordinator->didDismiss("settings");
    coordinator->didAppear("call");
    // Settings is still a wanted request here, but isShown speaks of the screen, where only the
    // call is left.
    EXPECT_FALSE(coordinator->isShown(K::settings));
    EXPECT_TRUE(coordinator->isShown(K::call));
    coordinator->close("call");
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"call", Phase::dismissing}}));
    // Closing the call isn't enough to bring settings back. The hold ends and settings is
    // presented once the call's level is reported gone.
    coordinator->didDismiss("call");
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"settings", Phase::presenting}}));
    EXPECT_FALSE(coordinator->entry("settings")->heldBy);
    EXPECT_FALSE(coordinator->mayAutostart("settings")); // it had to wait
}

TEST_F(Presentation, KeepsWhenPushedAsideCanEndARequest) {
    // Answering false for settings turns the usual wait into an end, which shows in the log as
    // "ended by" instead of "waits for".
    coordinator->keepsWhenPushedAside = [](const Route& route) { return route.k != K::settings; };
    show(settings);
    const std::size_t from = lines.size();
    present(call);
    EXPECT_EQ(since(from), (std::vector<std::string>{"asked for call (inApp)", "settings ended by call"}));
}

TEST_F(Presentation, AskedAgain) {
    show(settings);
    present(permissions, O::automatic); // waits behind settings
    // Copied by value, because the entry is compared with its later state after further requests
    // have changed it.
    const Entry before = *coordinator->entry("permissions");
    EXPECT_FALSE(before.fresh);
    EXPECT_TRUE(before.waited);

    present(Route{"permissions", K::permissions, "v2"}, O::automatic);
    Entry after = *coordinator->entry("permissions");
    EXPECT_EQ(after.route.version, "v2");
    // An automatic repeat renews the route but keeps the place in the order, so repeating can't
    // move a request ahead of others.
    EXPECT_EQ(after.seq, before.seq);
    EXPECT_EQ(after.origin, O::automatic);
    EXPECT_EQ(lines.back(), "asked again for permissions (automatic)");

    // Asked again from inside the app: takes the new seq and flags, and preempts.
    present(Route{"permissions", K::permissions, "v3"}, O::inApp);
    after = *coordinator->entry("permissions");
    EXPECT_GT(after.seq, before.seq);
    EXPECT_EQ(after.origin, O::inApp);
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"settings", Phase::dismissing}}));
    coordinator->didDismiss("settings");
    // Having waited no longer counts against it: being asked for in the app made it a new request,
    // and it hasn't appeared yet.
    EXPECT_TRUE(coordinator->mayAutostart("permissions"));
    EXPECT_EQ(coordinator->route(0)->version, "v3");
    coordinator->didAppear("permissions");
    EXPECT_FALSE(coordinator->mayAutostart("permissions")); // it appeared once
    // Appearing had used up the permission to start by itself, and a fresh request through a link
    // gives it back even though the level is already up.
    present(Route{"permissions", K::permissions, "v4"}, O::link);
    EXPECT_TRUE(coordinator->mayAutostart("permissions"));
    EXPECT_EQ(coordinator->route(0)->version, "v4"); // the shown level's route follows
    EXPECT_FALSE(coordinator->mayAutostart("nobody"));
}

TEST_F(Presentation, ReplacingTheSameKind) {
    present(Route{"call1", K::call}, O::automatic);
    coordinator->setBusy("call1", true);
    // A new call normally replaces an earlier one, but a busy one can't be dropped, so for now
    // both are wanted. Once call1 is idle, call3 removes the two of them together.
    present(Route{"call2", K::call});
    EXPECT_TRUE(coordinator->isWanted("call1")); // pinned: busy
    coordinator->setBusy("call1", false);
    present(Route{"call3", K::call});
    EXPECT_FALSE(coordinator->isWanted("call1"));
    EXPECT_FALSE(coordinator->isWanted("call2"));
    EXPECT_EQ(coordinator->wanted(K::call), (Route{"call3", K::call}));

    present(Route{"c1", K::securityConfirm});
    // Security confirmations aren't replaced by newer ones: c1 stays wanted beside c2, and asking
    // by kind gives the most recent.
    present(Route{"c2", K::securityConfirm});
    EXPECT_TRUE(coordinator->isWanted("c1"));
    EXPECT_EQ(coordinator->wanted(K::securityConfirm), (Route{"c2", K::securityConfirm}));
    EXPECT_FALSE(coordinator->wanted(K::voice));
}

TEST_F(Presentation, ClosingBusyRequests) {
    show(settings);
    coordinator->setBusy("settings", true);
    std::size_t from = lines.size();
    // Closing a busy request only marks it. The close is carried out by the setBusy call that ends
    // the busy state, and asking again in between doesn't take the mark away.
    coordinator->close("settings");
    EXPECT_EQ(since(from), (std::vector<std::string>{"settings closes when it's done"}));
    present(settings, O::inApp); // asked again: stays marked
    EXPECT_TRUE(coordinator->entry("settings")->closeWhenIdle);
    coordinator->setBusy("settings", false);
    EXPECT_FALSE(coordinator->isWanted("settings"));
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"settings", Phase::dismissing}}));
    coordinator->didDismiss("settings");

    // An idle request with a busy one shown above it waits too.
    show(voice);
    show(confirm);
    coordinator->setBusy("confirm", true);
    from = lines.size();
    // Voice itself is idle, but taking it down would take the busy confirmation with it. The close
    // is therefore put off until the level above is free.
    coordinator->close("voice");
    EXPECT_EQ(since(from), (std::vector<std::string>{"voice closes when it's done"}));
    coordinator->userDismissed("voice"); // pinned by the busy level above
    EXPECT_EQ(levels().size(), 2u);
    coordinator->setBusy("confirm", false);
    EXPECT_FALSE(coordinator->isWanted("voice"));

    coordinator->close("nobody");
    coordinator->setBusy("nobody", true);
    coordinator->didAppear("nobody");
    coordinator->didDismiss("nobody");
    coordinator->userDismissed("nobody");
    // Just the one line about voice closing later was added. The dismissal that was ignored, the
    // close that was carried out in the end and the five calls for an unknown id logged nothing.
    EXPECT_EQ(lines.size(), from + 1);
}

TEST_F(Presentation, UserDismissed) {
    show(voice);
    show(confirm);
    const std::size_t from = lines.size();
    // When the user takes away the lower level, whatever stood on it goes too, so both are
    // dismissing at once. With close() the top level is dismissed first and the lower one follows.
    coordinator->userDismissed("voice");
    EXPECT_EQ(since(from), (std::vector<std::string>{"voice closed by " + KitBrand::current().owner}));
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"voice", Phase::dismissing},
                                                                    {"confirm", Phase::dismissing}}));
    coordinator->userDismissed("voice"); // already dismissing
    EXPECT_EQ(lines.size(), from + 1);
    // No report: the watchdog takes the level as gone after 1.5 s.
    advance(1.499);
    EXPECT_EQ(levels().size(), 2u);
    // A single time-out removes both levels, and the log names only the lower one, which the
    // dismissal began with.
    advance(0.001);
    EXPECT_EQ(lines[from + 1], "voice didn't report going; taken as gone");
    // The security confirmation is still wanted and comes back at the bottom.
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"confirm", Phase::presenting}}));
}

TEST_F(Presentation, WentAwayByItself) {
    show(settings);
    // The level goes without having been asked to. The request wasn't closed, so it is still
    // wanted and is presented again straight away.
    coordinator->didDismiss("settings");
    EXPECT_EQ(lines.back(), "settings went away by itself");
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"settings", Phase::presenting}}));
    // Presses are held while a level is on its way up and let through again once settings is
    // shown.
    EXPECT_TRUE(coordinator->holdsPresses());
    coordinator->didAppear("settings");
    EXPECT_FALSE(coordinator->holdsPresses());
    coordinator->didAppear("settings"); // not presenting: nothing
    EXPECT_EQ(lines.back(), "settings is up");
}

TEST_F(Presentation, Expiry) {
    show(settings, O::inApp);
    present(settings, O::inApp, 5); // already shown: no expiry
    EXPECT_FALSE(coordinator->entry("settings")->expiresAt);

    // This time the expiry is kept, because the note has to wait: an automatic request doesn't
    // push settings aside.
    present(Route{"note", K::quickNote}, O::automatic, 5); // waits behind settings
    ASSERT_TRUE(coordinator->entry("note")->expiresAt);
    advance(4.999);
    EXPECT_TRUE(coordinator->isWanted("note"));
    advance(0.001);
    EXPECT_FALSE(coordinator->isWanted("note"));
    EXPECT_EQ(lines.back(), "note waited too long; dropped");

    // On screen by the time it is due: it stays, without expiry.
    present(Route{"bed", K::bedroom}, O::automatic, 5);
    coordinator->close("settings");
    coordinator->didDismiss("settings");
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"bed", Phase::presenting}}));
    // didAppear is left out on purpose. The first try fails at 4 s, the next starts at 4.4 s, so
    // at 5 s the request is presenting. That is enough to keep it and remove its expiry.
    advance(5);
    EXPECT_TRUE(coordinator->isWanted("bed"));
    EXPECT_FALSE(coordinator->entry("bed")->expiresAt);
}

TEST_F(Presentation, CloseAllAndCloseWaiting) {
    show(voice);
    coordinator->setBusy("voice", true);
    present(settings);
    present(Route{"shots", K::shots});
    std::size_t from = lines.size();
    // The function names the kinds to keep. Voice isn't among them, but it is busy, so it is only
    // marked for closing and still appears in the closing line beside shots.
    coordinator->closeAll([](K kind) { return kind == K::shots; });
    EXPECT_EQ(since(from), (std::vector<std::string>{"closed settings", "voice closes when it's done",
                                                     "closed everything but voice, shots"}));

    from = lines.size();
    // Here the function has the opposite sense: true means the request may go. Voice matches as
    // well as shots, but only requests that are waiting are dropped.
    coordinator->closeWaiting([](const Route& route) { return route.k != K::bedroom; });
    EXPECT_EQ(since(from), (std::vector<std::string>{"shots no longer needed"}));
    EXPECT_TRUE(coordinator->isWanted("voice")); // shown and busy
    // Closing by kind finds the request of that kind and follows the same rule for busy ones as
    // closing by id.
    coordinator->close(K::voice);
    EXPECT_EQ(lines.back(), "voice closes when it's done");
}

TEST_F(Presentation, BusyLimit) {
    show(settings);
    coordinator->setBusy("settings", true);
    advance(100);
    present(Route{"bed", K::bedroom}, O::automatic); // waits, and preempts nothing when settings is freed
    coordinator->setBusy("bed", true);
    // Settings became busy at 0 s and the limit is 240 s, so after the first 100 s it has 140
    // left.
    advance(139.999);
    EXPECT_TRUE(coordinator->entry("settings")->busy);
    advance(0.001);
    EXPECT_FALSE(coordinator->entry("settings")->busy);
    EXPECT_EQ(lines[lines.size() - 1], "settings was busy too long; freed");
    EXPECT_TRUE(coordinator->entry("bed")->busy);
    // The limit is counted for each request from its own start: the bedroom request became busy at
    // 100 s and is freed at 340 s, 100 s after settings.
    advance(100);
    EXPECT_FALSE(coordinator->entry("bed")->busy);
    EXPECT_EQ(lines.back(), "bed was busy too long; freed");
}

TEST_F(Presentation, BlockedSurface) {
    // One answer is used for each question in order. The fourth question finds the queue empty and
    // so meets no obstacle.
    surface->answers = {PresentationBlocker::closable, PresentationBlocker::closable,
                        PresentationBlocker::leaving};
    present(settings);
    EXPECT_TRUE(levels().empty());
    // A closable sheet isn't closed at the first meeting. It may be going already, so the
    // coordinator asks again after 0.4 s and has it closed only if it is still there.
    advance(0.4); // first blocked try only waits
    EXPECT_EQ(surface->asked.size(), 2u);
    EXPECT_EQ(lines.back(), "closing a sheet in the way");
    ASSERT_EQ(surface->clears.size(), 1u);
    // Running the callback leads to the third question with no time passing, so the coordinator
    // doesn't sit out the rest of its waiting period.
    surface->clears[0](); // the sheet is closed: carry on at once
    world.runUntilIdle();
    EXPECT_EQ(surface->asked.size(), 3u); // leaving: try again after 0.4 s
    advance(0.4);
    EXPECT_EQ(levels(), (std::vector<std::pair<std::string, Phase>>{{"settings", Phase::presenting}}));
    // The same callback a second time must not present again or disturb the level that is now up.
    surface->clears[0](); // late: nothing
    EXPECT_EQ(levels().size(), 1u);
}

TEST_F(Presentation, ClearingGivesUpAfterTheLimit) {
    surface->answers = {PresentationBlocker::closable, PresentationBlocker::closable};
    present(settings);
    advance(0.4);
    EXPECT_EQ(lines.back(), "closing a sheet in the way");
    // The callback is never run here. After 2 s without it the coordinator stops waiting and asks
    // the surface again, which by then has no more answers queued and lets settings up.
    advance(1.999);
    EXPECT_EQ(surface->asked.size(), 2u);
    advance(0.001);
    EXPECT_EQ(surface->asked.size(), 3u);
    EXPECT_EQ(levels().size(), 1u);

    // An automatic request never has a sheet closed for it.
    Presentation::coordinator = Coordinator::make(clock, PresentationTiming{});
    SetUp();
    surface->answers = {PresentationBlocker::closable, PresentationBlocker::closable};
    const std::size_t from = lines.size();
    present(Route{"bed", K::bedroom}, O::automatic);
    // Two blocked tries take 0.4 s and then 0.8 s of waiting, so the third question comes at 1.2 s
    // and succeeds. The log has no line about closing a sheet.
    advance(0.4 + 0.8);
    EXPECT_EQ(since(from), (std::vector<std::string>{"asked for bed (automatic)"}));
    EXPECT_EQ(levels().size(), 1u);
}

TEST_F(Presentation, NotifiesOnEveryWrite) {
    int changes = 0;
    rt::Tracker tracker([&] { ++changes; });
    // Reading inside track is what registers the interest. The value itself isn't needed, hence
    // the cast to void.
    tracker.track([&] { (void)coordinator->levels(); });
    present(settings);
    EXPECT_EQ(changes, 1);
    tracker.track([&] { (void)coordinator->entries(); });
    coordinator->retry(); // writes the entries without changing them: still a change
    world.runUntilIdle();
    EXPECT_EQ(changes, 2);
}

TEST_F(Presentation, TimersHoldTheCoordinatorWeakly) {
    present(settings);
    std::weak_ptr<Coordinator> weak = coordinator;
    // This drops the last owning reference while the 4 s watchdog for the presenting level is
    // still pending. A timer that owned the coordinator would keep it alive and the next check
    // would fail.
    coordinator.reset();
    EXPECT_TRUE(weak.expired());
    advance(10); // the watchdog finds nothing
}

TEST_F(Presentation, StartsEmpty) {
    EXPECT_TRUE(coordinator->entries().empty());
    EXPECT_TRUE(coordinator->levels().empty());
    EXPECT_FALSE(coordinator->route(0));
    // An index below zero gives no route, just like a level that doesn't exist.
    EXPECT_FALSE(coordinator->route(-1));
    EXPECT_FALSE(coordinator->holdsPresses());
    EXPECT_TRUE(coordinator->onScreen().empty());
    EXPECT_EQ(coordinator->timing(), PresentationTiming{});
}

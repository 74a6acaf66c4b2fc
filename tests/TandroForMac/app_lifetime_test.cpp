/*
 * Runs an AppLifetime on the fixture's simulated clock and checks its two repeating jobs, what
 * signing out does to the import, and the panel callbacks. The stub sources report nothing
 * available, so a pass needs no real messages and leaves only its count. Tests call start() first,
 * then move time or change the session and compare against the state it left.
 */
#include "TandroForMac/chrome/app_lifetime.hpp"

#include "TandroMacApp/me_importer.hpp"
#include "tests/TandroApp/session/session_fixture.hpp"

namespace tandro {
namespace {

using session_test::SessionFixture;

// Counts the import passes: each pass asks the sources once.
struct CountingSources final : MeSources {
    // Mutable because available() is const yet has to count.
    mutable int passes = 0;
    bool available() const override {
        ++passes;
        return false;
    }
};

struct AppLifetimeTest : SessionFixture {
    std::shared_ptr<CountingSources> sources = std::make_shared<CountingSources>();
    std::shared_ptr<MeImporter> me;
    std::vector<std::string> panel;
    // Declared last, so it is destroyed first, while the panel vector its callbacks write to still
    // exists.
    std::unique_ptr<AppLifetime> lifetime;

    void start() {
        make();
        me = std::make_shared<MeImporter>(std::make_shared<MeNotesSink>(), sources, SettingsStore::inMemory(),
                                          [] { return rt::clock().wall(); });
        lifetime = std::make_unique<AppLifetime>(
            session, me,
            AppLifetime::Panel{[this] { panel.push_back("show"); }, [this] { panel.push_back("hide"); }});
        // Lets the start-up work finish, including the first import pass, so tests count from a
        // settled state.
        world.runUntilIdle();
    }
};

// The keep-fresh loop and the import belong to the program, not to the tray item: they run with no tray.
TEST_F(AppLifetimeTest, KeepsTheSessionFreshEveryFiveMinutes) {
    start();
    ASSERT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    // A baseline, since start-up may already have made such requests; 299 s adds none and the
    // 300th second adds one.
    const auto first = count("me");
    world.advance(rt::secs(299));
    EXPECT_EQ(count("me"), first);
    world.advance(rt::secs(1));
    EXPECT_EQ(count("me"), first + 1);
    world.advance(rt::secs(300));
    EXPECT_EQ(count("me"), first + 2);
}

TEST_F(AppLifetimeTest, ImportsAtOnceThenAMinuteAfterEachPass) {
    start();
    EXPECT_EQ(sources->passes, 1);
    EXPECT_EQ(me->person.peek(), "u-1");
    EXPECT_EQ(me->messagesLine.peek(), "No messages to import on this computer.");
    world.advance(rt::secs(59));
    EXPECT_EQ(sources->passes, 1);
    world.advance(rt::secs(1));
    EXPECT_EQ(sources->passes, 2);
}

TEST_F(AppLifetimeTest, SigningOutStopsTheImportAndForgetsThePerson) {
    start();
    session->phase = SessionModel::Phase::signedOut;
    world.runUntilIdle();
    EXPECT_EQ(me->person.peek(), std::nullopt);
    EXPECT_EQ(me->messagesLine.peek(), std::nullopt);
    // Ten minutes would fit several passes of the one-minute cycle, so an unchanged count shows it
    // stopped.
    world.advance(rt::secs(600));
    EXPECT_EQ(sources->passes, 1) << "no pass while signed out";

    session->phase = SessionModel::Phase::signedIn;
    world.runUntilIdle();
    EXPECT_EQ(sources->passes, 2) << "signing in again starts a pass at once";
}

TEST_F(AppLifetimeTest, FollowsAskOpenAfterItsFirstValue) {
    start();
    EXPECT_TRUE(panel.empty()) << "the first value is not a change";
    session->askOpen = true;
    // Lets "show" be delivered before the value flips back.
    world.runUntilIdle();
    session->askOpen = false;
    world.runUntilIdle();
    EXPECT_EQ(panel, (std::vector<std::string>{"show", "hide"}));
}

} // namespace
} // namespace tandro

/*
 * Runs the program's background work on the fixture's controlled clock, so that minutes pass by
 * advancing `world` and not by waiting. The tests share the session and the importer with the
 * lifetime: they change the session's phase or the import switch, let the world settle, then read
 * the request count or the importer's state.
 */
#include "TandroDesktop/chrome/app_lifetime.hpp"

#include "TandroDesktopApp/me/me_importer.hpp"
#include "tests/TandroApp/session/session_fixture.hpp"
#include "tests/TandroDesktopApp/me/me_import_fakes.hpp"

namespace tandro {
namespace {

using session_test::SessionFixture;
using Line = MeImporter::Line;

// Built without any tray: the keep-fresh loop and the import belong to the program.
struct AppLifetimeTest : SessionFixture {
    std::shared_ptr<MeImporter> me = me_test::importer(SettingsStore::inMemory());
    std::unique_ptr<AppLifetime> lifetime;

    void start() {
        make();
        lifetime = std::make_unique<AppLifetime>(session, me);
        world.runUntilIdle();
    }
    // A pass writes the line of a switched-on import; clearing it shows whether the next pass ran.
    bool passed() {
        // Looking also resets: a second call with no pass in between gives false, so each call
        // answers only for the time since the last one.
        const bool ran = !me->messagesLine.peek().is<Line::Off>();
        me->messagesLine = Line{};
        return ran;
    }
};

TEST_F(AppLifetimeTest, KeepsTheSessionFreshEveryFiveMinutes) {
    start();
    ASSERT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    // Counted after the start has settled, so only later requests matter: none at 299 s, one at
    // 300 s, a second at 600 s.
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
    EXPECT_EQ(me->person(), "u-1") << "the first pass starts at once, for the signed-in person";
    world.run(me->setMessages(true));
    EXPECT_TRUE(passed());
    world.advance(rt::secs(59));
    EXPECT_FALSE(passed());
    world.advance(rt::secs(1));
    EXPECT_TRUE(passed());
    world.advance(rt::secs(60));
    EXPECT_TRUE(passed());
}

TEST_F(AppLifetimeTest, SigningOutEndsTheImportAndForgetsThePerson) {
    start();
    world.run(me->setMessages(true));
    // The result is dropped on purpose: this clears the line left by switching on, which would
    // otherwise look like a pass made while signed out.
    passed();
    session->phase = SessionModel::Phase::signedOut;
    world.runUntilIdle();
    EXPECT_EQ(me->person(), std::nullopt);
    world.advance(rt::secs(600));
    EXPECT_FALSE(passed()) << "no pass while signed out";

    session->phase = SessionModel::Phase::signedIn;
    world.runUntilIdle();
    EXPECT_EQ(me->person(), "u-1");
    EXPECT_TRUE(me->state.peek().messages) << "the person's stored switches come back";
    EXPECT_TRUE(passed()) << "signing in again starts a pass at once";
}

} // namespace
} // namespace tandro

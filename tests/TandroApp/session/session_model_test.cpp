/*
 * Pins down how SessionModel moves between starting, signed in and signed out, and what it keeps,
 * forgets or ignores on the way. Tests build a session, swap the transport's handler where answers
 * must fail or come late, and move the world's clock by hand, so the order of answers and user
 * actions is exact. runUntilIdle() lets queued work finish before a check depends on it. The two
 * keychain tests bring their own stores and build the session themselves.
 */
#include "tests/TandroApp/session/session_fixture.hpp"

#include "TandroApp/voice/live_voice_model.hpp"
#include "base/async/spawn.hpp"
#include "platform/websocket/fake_web_socket.hpp"

namespace tandro {
namespace {

using namespace session_test;
using Phase = SessionModel::Phase;
using Step = FakeHttpTransport::Step;

// The memory store can be read on the spot, so creation settles the phase and start() has nothing
// left to do, not even a request.
TEST_F(SessionFixture, AnInstantStoreWithASessionIsSignedInAtCreationAndStartDoesNothing) {
    make();
    EXPECT_EQ(session->phase.peek(), Phase::signedIn);
    EXPECT_EQ(session->person.peek(), person());
    run(session->start());
    EXPECT_EQ(session->phase.peek(), Phase::signedIn);
    EXPECT_EQ(transport->requestCount(), 0u);

    tokens->clear();
    make();
    EXPECT_EQ(session->phase.peek(), Phase::signedOut);
}

TEST_F(SessionFixture, RefreshListsTheBusinessesChoosesTheFirstAndSavesTheNewName) {
    make();
    run(session->refresh());
    ASSERT_EQ(session->businesses.peek().size(), 2u);
    EXPECT_EQ(session->businesses.peek()[0], (Business{"b-1", "name of b-1", "owner", false}));
    EXPECT_EQ(session->space.peek(), Space::business("b-1"));
    EXPECT_FALSE(defaults->contains("tandro.space")); // chosen for the person, not by them
    EXPECT_EQ(session->client->orgId(), "b-1");
    // The stored name goes from Ada Quill to Ada Lovelace, while the token, which the answer does
    // not carry, has to survive the save.
    EXPECT_EQ(tokens->load()->name, "Ada Lovelace");
    EXPECT_EQ(tokens->load()->token, "tok-u-1");
    // Home plus seven probed sections, as orders and invoices both stand for sales.
    EXPECT_EQ(session->sections.peek().size(), 8u); // every probe answered
    EXPECT_FALSE(session->problem.peek());
    EXPECT_FALSE(session->loading.peek());
}

TEST_F(SessionFixture, AStoredMeStaysMeAndAGoneBusinessFallsBackToTheFirst) {
    defaults->setString("tandro.space", "me");
    make();
    run(session->refresh());
    EXPECT_EQ(session->space.peek(), Space::me());
    EXPECT_EQ(session->sections.peek(), (std::vector<AppSection>{AppSection::home, AppSection::reminders,
                                                                 AppSection::notes, AppSection::calendar}));

    // The saved id is neither b-1 nor b-2, so refresh takes the first listed business; once the
    // list is empty, the personal space is the last resort.
    defaults->setString("tandro.space", "business:gone");
    make();
    run(session->refresh());
    EXPECT_EQ(session->space.peek(), Space::business("b-1"));
    meBody = meAnswer({});
    run(session->refresh());
    EXPECT_EQ(session->space.peek(), Space::me());
}

TEST_F(SessionFixture, RefreshFailuresSetTheProblemAndChangeNothingElse) {
    make();
    run(session->refresh());
    const auto businesses = session->businesses.peek();
    struct Case {
        Step answer;
        std::optional<Problem> problem;
    };
    std::vector<Case> cases;
    cases.push_back({Step::fail(URLError::notConnectedToInternet),
                     Problem{"You\u2019re offline.", "Connect to the internet, then try again.",
                             Problem::Tone::attention, std::nullopt, true}});
    cases.push_back({Step::json(500, "{}"), Problem::didntGoThrough()});
    cases.push_back({Step::json(200, "{\"user\":1}"), Problem::didntGoThrough()});
    // Keep this case last: it sets sessionEnded and empties the token store, and both would carry
    // over into a later case.
    cases.push_back({Step::json(401, "{}"), std::nullopt}); // the sign-in-again sheet speaks for it
    for (auto& c : cases) {
        // Cleared in each round, so the expected problem must come from this refresh and the 401
        // case cannot inherit the one before it.
        session->problem = std::nullopt;
        auto answer = c.answer;
        transport->setHandler([answer](const HttpRequest&) { return answer; });
        run(session->refresh());
        world.runUntilIdle();
        EXPECT_EQ(session->problem.peek(), c.problem);
        EXPECT_EQ(session->businesses.peek(), businesses);
        EXPECT_EQ(session->space.peek(), Space::business("b-1"));
    }
    EXPECT_TRUE(session->sessionEnded.peek()); // the 401
}

TEST_F(SessionFixture, NoRefreshWhileSignedOutInDemoOrWhileAnotherRuns) {
    tokens->clear();
    make();
    run(session->refresh());
    EXPECT_EQ(transport->requestCount(), 0u);

    // signedIn() does one refresh itself, which is the first of the two me requests counted below.
    run(session->signedIn(person()));
    // Each answer takes 2 s: the me answer, then the probes it leads to, so at least 4 of the 6 s
    // below are needed.
    transport->setHandler([](const HttpRequest&) { return Step::json(200, meAnswer({"b-1"})).after(2); });
    auto first = rt::spawn(world.main(), session->refresh());
    world.runUntilIdle();
    EXPECT_FALSE(session->loading.peek()); // businesses already known
    run(session->refresh());               // returns at once
    world.advance(rt::secs(6));            // the answer, then the section probes
    world.runUntilIdle();
    EXPECT_TRUE(first.done());
    EXPECT_EQ(count("me"), 2u);

    session->setForDemo({Business{"d", "D", "owner", false}}, std::nullopt);
    const auto inDemo = transport->requestCount();
    run(session->refresh());
    EXPECT_EQ(transport->requestCount(), inDemo);
}

TEST_F(SessionFixture, KeepFreshRefreshesRightAwayThenEvery300Seconds) {
    make();
    auto loop = rt::spawn(world.main(), session->keepFresh(300));
    world.runUntilIdle();
    EXPECT_EQ(count("me"), 1u);
    // 299.9 s is just short of the interval and the next 0.1 s completes it, which pins the wait
    // to 300 s from both sides.
    world.advance(rt::secs(299.9));
    EXPECT_EQ(count("me"), 1u);
    world.advance(rt::secs(0.1));
    EXPECT_EQ(count("me"), 2u);
    // One loop per session: a second call returns after start().
    run(session->keepFresh(300));
    world.advance(rt::secs(300));
    EXPECT_EQ(count("me"), 3u);
    // While the session is ended the loop skips its refreshes.
    session->sessionEnded = true;
    world.advance(rt::secs(300));
    EXPECT_EQ(count("me"), 3u);
    loop.cancel();
    world.runUntilIdle();
    EXPECT_TRUE(loop.done());
    session->sessionEnded = false;
    // Cancelling must have freed the one-loop slot: if it were still taken, this call would return
    // without the immediate fourth request.
    auto again = rt::spawn(world.main(), session->keepFresh(300));
    world.runUntilIdle();
    EXPECT_EQ(count("me"), 4u);
    again.cancel();
    world.runUntilIdle();
}

TEST_F(SessionFixture, A401OnMeEndsTheSessionButKeepsEverything) {
    make();
    run(session->refresh());
    transport->setHandler([](const HttpRequest&) { return Step::json(401, "{}"); });
    run(session->refresh());
    world.runUntilIdle(); // the client's callback hops to the main queue
    EXPECT_TRUE(session->sessionEnded.peek());
    EXPECT_EQ(session->phase.peek(), Phase::signedIn);
    EXPECT_EQ(session->businesses.peek().size(), 2u);
    EXPECT_FALSE(tokens->load()); // the client cleared the store

    // The same person signing in again keeps businesses and space.
    SetUp();
    // Signing in clears sessionEnded; the user id matches the person still held, so space and
    // businesses are not forgotten.
    run(session->signedIn(person()));
    EXPECT_FALSE(session->sessionEnded.peek());
    EXPECT_EQ(session->space.peek(), Space::business("b-1"));
    EXPECT_EQ(session->businesses.peek().size(), 2u);
}

TEST_F(SessionFixture, ServerEndedSessionOutsideSignedInChangesNothing) {
    tokens->clear();
    make();
    // The call counts only in the signed-in phase, so a late report cannot raise the sign-in-again
    // sheet for somebody already signed out.
    session->serverEndedSession();
    EXPECT_FALSE(session->sessionEnded.peek());
}

TEST_F(SessionFixture, SignOutHereOrEverywhereSendsTheScopeAndForgets) {
    for (const bool everywhere : {false, true}) {
        tokens->save(person());
        make();
        run(session->refresh());
        // A choice made by the person is saved, unlike the one refresh makes, so the later check
        // that tandro.space is gone has something to prove.
        session->switchTo(Space::business("b-2"));
        world.runUntilIdle();
        auto till = session->tillModel();
        run(session->signOut(everywhere));
        const auto last = transport->requests().back();
        EXPECT_EQ(last.method, "DELETE");
        EXPECT_NE(last.url.find(everywhere ? "scope=everywhere" : "scope=this"), std::string::npos)
            << last.url;
        EXPECT_EQ(session->phase.peek(), Phase::signedOut);
        EXPECT_FALSE(session->person.peek());
        EXPECT_TRUE(session->businesses.peek().empty());
        EXPECT_EQ(session->space.peek(), Space::me());
        EXPECT_FALSE(defaults->contains("tandro.space"));
        EXPECT_FALSE(tokens->load());
        EXPECT_EQ(session->client->orgId(), std::nullopt);
        EXPECT_EQ(session->sections.peek(), std::vector<AppSection>{AppSection::home});
        (void)till;
    }
    // Without a person no request is made; offline still signs out.
    const auto before = transport->requestCount();
    run(session->signOut(false));
    EXPECT_EQ(transport->requestCount(), before);
    run(session->signedIn(person()));
    // The DELETE now fails, and the local sign-out must go ahead all the same.
    transport->setHandler([](const HttpRequest&) { return Step::fail(URLError::notConnectedToInternet); });
    run(session->signOut(true));
    EXPECT_EQ(session->phase.peek(), Phase::signedOut);
}

TEST_F(SessionFixture, TillModelsOutliveForgetAndTheOthersAreMadeAgain) {
    make();
    run(session->refresh());
    auto till = session->tillModel();
    auto sales = session->salesModel();
    // Asking twice gives the same object; sales models are kept per business, so b-2 gets its own
    // and going back to b-1 finds the first again.
    EXPECT_EQ(session->salesModel(), sales);
    session->switchTo(Space::business("b-2"));
    world.runUntilIdle();
    EXPECT_NE(session->salesModel(), sales);
    session->switchTo(Space::business("b-1"));
    world.runUntilIdle();
    EXPECT_EQ(session->salesModel(), sales);
    EXPECT_EQ(sales->currency(), "CAD");

    // Forgetting drops the sales model even though the same person comes back, while the till
    // model of b-1 stays the very same object.
    session->signInAsSomeoneElse();
    run(session->signedIn(person()));
    run(session->refresh());
    EXPECT_NE(session->salesModel(), sales);
    EXPECT_EQ(session->tillModel(), till);
}

TEST_F(SessionFixture, InMeTheModelsBelongToNoBusinessAndThereIsNoTill) {
    defaults->setString("tandro.space", "me");
    make();
    run(session->refresh());
    EXPECT_EQ(session->inboxModel()->org(), std::nullopt);
    // Callers have to expect null here, since the personal space has no till.
    EXPECT_EQ(session->tillModel(), nullptr);
}

// A sign-in by another person drops the previous person's models and Home, as signing out does.
TEST_F(SessionFixture, AnotherPersonSigningInSeesNothingOfThePrevious) {
    make();
    run(session->refresh());
    auto inbox = session->inboxModel();
    auto me = session->meModel();
    // A mark on the current Home; its absence after the sign-in shows that Home's old state was
    // dropped.
    session->home->problem = Problem{"old", "", Problem::Tone::bad};
    session->serverEndedSession();
    run(session->signedIn(person("u-2", "s-2")));
    EXPECT_NE(session->inboxModel(), inbox);
    EXPECT_NE(session->meModel(), me);
    EXPECT_FALSE(session->home->problem.peek());
    // The same person again keeps them.
    inbox = session->inboxModel();
    // Only the session id differs, s-3 instead of s-2: the user id decides whether it is the same
    // person.
    run(session->signedIn(person("u-2", "s-3")));
    EXPECT_EQ(session->inboxModel(), inbox);
}

// A "me" answer that arrives after a sign-out or a person switch writes nothing into the new session.
TEST_F(SessionFixture, ALateMeAnswerIsDropped) {
    make();
    // Every me answer carries old-1, Old Name and an old e-mail, so a write from any of them would
    // show in the checks below.
    transport->setHandler([](const HttpRequest& request) {
        if (path(request) == "me")
            return Step::json(200, meAnswer({"old-1"}, "Old Name", "old@example.com")).after(5);
        return Step::json(200, R"({"signedOut":1})");
    });
    auto late = rt::spawn(world.main(), session->refresh());
    // Lets the request leave before the switch; otherwise there would be no answer on its way to
    // drop.
    world.runUntilIdle();
    session->signInAsSomeoneElse();
    // The switch emptied the store, so the new person's session is saved by hand; its e-mail is
    // checked at the end.
    tokens->save(person("u-2", "s-2"));
    auto next = rt::spawn(world.main(), session->signedIn(person("u-2", "s-2")));
    world.advance(rt::secs(6));
    world.runUntilIdle();
    EXPECT_TRUE(late.done());
    ASSERT_TRUE(next.done());
    EXPECT_EQ(session->person.peek()->userId, "u-2");
    EXPECT_EQ(session->person.peek()->name, "Ada Quill"); // not the old answer's name
    EXPECT_EQ(tokens->load()->email, "ada@example.com");
    EXPECT_TRUE(session->businesses.peek().empty());
    EXPECT_EQ(session->client->orgId(), std::nullopt);

    // Signed out while the answer travels: nothing is written.
    auto third = rt::spawn(world.main(), session->refresh());
    world.runUntilIdle();
    session->signInAsSomeoneElse();
    world.advance(rt::secs(6));
    world.runUntilIdle();
    EXPECT_TRUE(session->businesses.peek().empty());
    EXPECT_FALSE(session->person.peek());
    EXPECT_FALSE(tokens->load());
    EXPECT_EQ(session->client->orgId(), std::nullopt);
    (void)third;
}

TEST_F(SessionFixture, ASectionsAnswerAfterASwitchIsDropped) {
    make();
    run(session->refresh());
    // Were these refusals applied late, the list would shrink to home alone, so the four personal
    // sections prove they were dropped.
    transport->setHandler([](const HttpRequest&) { return Step::json(403, "{}").after(2); });
    session->switchTo(Space::business("b-2"));
    // Sends the probes for b-2 before the next switch makes them stale.
    world.runUntilIdle();
    session->switchTo(Space::me());
    world.advance(rt::secs(3));
    world.runUntilIdle();
    EXPECT_EQ(session->sections.peek(), (std::vector<AppSection>{AppSection::home, AppSection::reminders,
                                                                 AppSection::notes, AppSection::calendar}));
    EXPECT_EQ(defaults->getString("tandro.space"), "me");
}

// The keychain read is waited for at most 5 s; a slower one counts as no stored session.
struct SlowStore final : TokenStoring {
    std::atomic<bool> open = false;
    std::optional<StoredSession> load() override {
        rt::clock().park(&open, rt::kNever);
        return person();
    }
    void save(const StoredSession&) override {}
    void clear() override {}
    std::string deviceId() override { return "dev"; }
    void release() {
        // Set before waking the reader, which would otherwise find it false and go on waiting.
        open = true;
        rt::clock().unpark();
    }
};

TEST(SessionStart, AKeychainSlowerThanFiveSecondsCountsAsSignedOut) {
    // load() really blocks its thread, so it needs one apart from the test's, or start() could
    // never reach its time limit.
    rt::test::World world(rt::test::World::Threads::real);
    auto store = std::make_shared<SlowStore>();
    {
        AppEnvironment environment;
        auto transport = std::make_shared<FakeHttpTransport>();
        auto client = std::make_shared<APIClient>(environment.configuration(), store, transport);
        auto session = SessionModel::make(environment, client, SettingsStore::inMemory(),
                                          std::make_shared<MemoryTodayCache>(), {});
        EXPECT_EQ(session->phase.peek(), SessionModel::Phase::starting);
        const auto start = world.now();
        world.run(session->start());
        EXPECT_EQ(world.now() - start, rt::secs(5));
        EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedOut);
        // The read now returns a person, which would mean signed in if it still counted. This also
        // lets the parked thread finish before the world is torn down.
        store->release();
        world.settle();
        world.runUntilIdle();
        EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedOut); // the late read changes nothing
    }
}

} // namespace
} // namespace tandro

namespace tandro {
namespace {

// A keychain-like store: its calls block, so the session runs them on the keychain queue.
struct QueuedStore final : TokenStoring {
    std::optional<StoredSession> stored = session_test::person();
    // Atomic because clear() runs on the keychain queue while the test reads the count.
    std::atomic<int> clears = 0;
    std::optional<StoredSession> load() override { return stored; }
    void save(const StoredSession& s) override { stored = s; }
    void clear() override {
        stored.reset();
        ++clears;
    }
    std::string deviceId() override { return "dev"; }
};

// Signing out hands the keychain clear to its queue; quitting waits for it, so no credential stays behind.
TEST(SessionQuit, WaitsForThePendingKeychainClear) {
    rt::test::World world;
    auto store = std::make_shared<QueuedStore>();
    AppEnvironment environment;
    auto transport = std::make_shared<FakeHttpTransport>();
    transport->setHandler(
        [](const HttpRequest&) { return FakeHttpTransport::Step::fail(URLError::notConnectedToInternet); });
    auto client = std::make_shared<APIClient>(environment.configuration(), store, transport,
                                              [](double) -> rt::Task<void> { co_return; });
    auto session = SessionModel::make(environment, client, SettingsStore::inMemory(),
                                      std::make_shared<MemoryTodayCache>(), {});
    world.run(session->start());
    ASSERT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    session->signInAsSomeoneElse();
    EXPECT_EQ(store->clears, 0); // handed off, not waited for
    // True means the queued work ended within the 3 s allowed; the clear has then run exactly once
    // and the stored session is gone.
    EXPECT_TRUE(session->finishKeychainWork(rt::secs(3)));
    EXPECT_EQ(store->clears, 1);
    EXPECT_FALSE(store->stored);
}

TEST_F(SessionFixture, ABusinesssAskModelTalksLiveThePersonalSpacesDoesNot) {
    make();
    // Live voice works over this connector, so it is put in place before any model is asked for.
    session->voiceConnector = std::make_shared<platform::FakeWebSocketConnector>();
    session->setForDemo({Business{"d", "D", "owner", false}, Business{"e", "E", "owner", false}},
                        std::nullopt);
    session->switchTo(Space::business("e"));
    auto ask = session->askModel();
    ASSERT_TRUE(session->liveVoiceModel());
    // The ask model shares the session's live voice model rather than holding one of its own.
    EXPECT_EQ(ask->voice(), session->liveVoiceModel());
    EXPECT_EQ(ask->org(), "e");
    session->switchTo(Space::me());
    EXPECT_EQ(session->askModel()->voice(), nullptr);
}

} // namespace
} // namespace tandro

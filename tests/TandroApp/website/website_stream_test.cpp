/*
 * Drives the website model's event stream in two ways and checks the published state after each.
 * The connection tests script the answers to the events path, run listen() and compare the virtual
 * times at which connections were opened, which shows the waits between tries. The other tests
 * hand one decoded event at a time straight to the model through apply(), so no connection is
 * involved. Both ways end in the same fields (runner, typing, messages, site), read with peek().
 * Requests are counted as differences, because opening the site in SetUp comes first.
 */
#include "tests/TandroApp/website/website_feature.hpp"

#include "base/async/spawn.hpp"
#include "base/async/time.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::website_test;

namespace {

// The follower on the scripted transport, whose answers and the follower's waits run on the virtual clock.
struct WebsiteStream : Fixture {
    std::shared_ptr<WebsiteModel> model;
    /// What each connection to the events path is answered with, in order; the last one repeats.
    std::vector<Step> connections;
    /// When each connection was opened, in seconds since the test began.
    std::vector<double> openedAt;
    // Taken while the fixture is built, before SetUp opens the site. A first entry of 0 in
    // openedAt therefore also shows that opening the site used up no virtual time.
    rt::Instant began = rt::clock().now();

    // The base has to be set up before opened() can use its transport. m1 and m2 are the chat that
    // the message and reset tests build on, and m2 being last is what makes a reset ask for
    // "after=m2".
    void SetUp() override {
        Fixture::SetUp();
        model = opened({message("m1", "user"), message("m2")});
    }

    // The route reads the members at the moment of each request, so the script and the record of
    // times stay in step. At least one step is needed, since there would be no last one to repeat.
    void script(std::vector<Step> steps) {
        connections = std::move(steps);
        routes["studio/sites/s1/events"] = [this](const HttpRequest&) {
            openedAt.push_back(rt::toSecs(rt::clock().now() - began));
            // The opening was recorded just above, so the size is at least 1 and the index starts
            // at 0. With three steps, the fifth opening gives min(5, 3) - 1 = 2, the last step
            // again.
            const std::size_t i = std::min(openedAt.size(), connections.size()) - 1;
            return connections.at(i);
        };
    }
    /// A refusal the client does not try again.
    static Step failing() { return Step::json(400, errorBody("bad_request")); }
    static Step events(std::vector<std::string> frames) { return Step::events(std::move(frames)); }
    // Counts from the start of the test, so callers take a reading first and compare against it.
    std::size_t stateReads() { return sent("studio/sites/s1/state").size(); }
    // The data goes into the JSON as it stands, without quotes, so it must itself be valid JSON
    // such as an object. Running the world afterwards lets a refresh that the event starts finish
    // before the test looks.
    void apply(const std::string& event, const std::string& data) {
        model->apply(json::decode<StudioEventsEvent>(R"({"event":")" + event + R"(","data":)" + data + "}"));
        world.runUntilIdle();
    }
};

TEST_F(WebsiteStream, FailedConnectionsWaitFiveTenFifteenAndAnEndedOneResetsTheCount) {
    // Three failures wait 5, 10 and 15 seconds, giving openings at 0, 5, 15 and 30. The fourth
    // connection brings an event and ends, so the fifth opens at once, still at 30. Its failure
    // counts as the first again and waits 5. The idle event on the sixth lets listen() return.
    script({failing(), failing(), failing(), events({frame("queued", R"({"queued":1})")}), failing(),
            events({idleFrame("quiet")})});
    const auto reads = stateReads();
    run(model->listen());
    EXPECT_EQ(openedAt, (std::vector<double>{0, 5, 15, 30, 30, 35}));
    // Each failure refreshed the state first.
    EXPECT_EQ(stateReads() - reads, 4u);
    EXPECT_EQ(model->stream.peek(), WebsiteModel::StreamState::idle);
}

TEST_F(WebsiteStream, TheWaitGrowsToThirtySecondsAndStaysThere) {
    // The step is 5 seconds for each failure in a row: the fifth waits 25, the sixth 30, and the
    // eighth would be 40 but is held at 30.
    for (std::int64_t n = 1; n <= 8; ++n)
        EXPECT_EQ(WebsiteModel::retryWait(n), std::min<double>(5.0 * static_cast<double>(n), 30.0)) << n;
    script({failing(), failing(), failing(), failing(), failing(), failing(), failing(),
            events({idleFrame("quiet")})});
    run(model->listen());
    // The gaps are 5, 10, 15, 20, 25, 30 and 30, so the last two show the limit at work in
    // listen() itself and not just in retryWait().
    EXPECT_EQ(openedAt, (std::vector<double>{0, 5, 15, 30, 50, 75, 105, 135}));
}

TEST_F(WebsiteStream, AnEmptyAnswerWaitsLikeAFailureWhileOneWithEventsReopensAtOnce) {
    script(
        {events({}), events({}), events({frame("queued", R"({"queued":2})")}), events({idleFrame("quiet")})});
    // Two answers without events wait 5 and then 10 seconds, so they add to the same count as
    // failures do. The third brings an event and is followed at once, at 15.
    run(model->listen());
    EXPECT_EQ(openedAt, (std::vector<double>{0, 5, 15, 15}));
    // No event came before the third connection, so the state only turned live then.
    EXPECT_EQ(model->stream.peek(), WebsiteModel::StreamState::idle);
}

TEST_F(WebsiteStream, AFailureMarksTheStreamLostUntilTheNextEvent) {
    // thenHang keeps the second connection open after its event. Without it the connection would
    // end and the follower would reopen, so there would be no steady live state to look at.
    script({failing(), events({frame("queued", R"({"queued":1})")}).thenHang()});
    auto listening = rt::spawn(rt::mainQueue(), model->listen());
    // This runs what is ready without reaching the 5 second wait, so the stream is seen between
    // the failure and the next try.
    world.runUntilIdle();
    EXPECT_EQ(model->stream.peek(), WebsiteModel::StreamState::lost);
    world.advance(rt::secs(5));
    EXPECT_EQ(model->stream.peek(), WebsiteModel::StreamState::live);
    EXPECT_EQ(model->runner.peek()->queued, 1);
    // Cancelling leaves the state as it was.
    listening.cancel();
    world.runUntilIdle();
    EXPECT_TRUE(listening.done());
    EXPECT_EQ(model->stream.peek(), WebsiteModel::StreamState::live);
}

TEST_F(WebsiteStream, CancellingAfterAnIdleEventMakesTheStreamIdleAndKeepsTheResumePoint) {
    // The idle event alone doesn't end listening here, because the connection stays open behind
    // it. The stream is still live until the cancel, and only then does the idle event decide the
    // final state.
    script({events({frame("queued", R"({"queued":1})", "7"), idleFrame("quiet", "8")}).thenHang()});
    auto listening = rt::spawn(rt::mainQueue(), model->listen());
    world.runUntilIdle();
    EXPECT_EQ(model->stream.peek(), WebsiteModel::StreamState::live);
    listening.cancel();
    world.runUntilIdle();
    EXPECT_EQ(model->stream.peek(), WebsiteModel::StreamState::idle);
    EXPECT_EQ(model->lastEventId, "8");
}

TEST_F(WebsiteStream, SnapshotsReplaceTheRunnerAndAnUnreadableOneClearsIt) {
    model->typing = std::string("Writing");
    // A snapshot with a turn keeps the typing text, since a reply is still being written. The
    // second snapshot has no turn, so the text goes.
    auto turned = state();
    turned.turn = studio::Turn{"t1", studio::Mode::chat};
    turned.queued = 4;
    apply("snapshot", R"({"state":)" + json::encode(turned) + "}");
    EXPECT_EQ(model->runner.peek(), turned);
    EXPECT_EQ(model->typing.peek(), "Writing");
    apply("snapshot", R"({"state":)" + json::encode(state()) + "}");
    EXPECT_FALSE(model->typing.peek());
    EXPECT_EQ(model->runner.peek(), state());
}

// A run that is still working changes the runner and asks for nothing. One in the saved phase also
// reads the state again, exactly once.
TEST_F(WebsiteStream, RunEventsSetTheRunAndAFinishedOneRefreshesOnce) {
    auto run = state().run.value();
    run.phase = studio::Run::Phase::working;
    run.label = "Writing the page";
    auto reads = stateReads();
    apply("run", R"({"run":)" + json::encode(run) + "}");
    EXPECT_EQ(model->runner.peek()->run->label, "Writing the page");
    EXPECT_EQ(stateReads(), reads);
    run.phase = studio::Run::Phase::saved;
    apply("run", R"({"run":)" + json::encode(run) + "}");
    EXPECT_EQ(stateReads(), reads + 1);
    // Without a runner the refresh still happens.
    model->runner = std::nullopt;
    // The refusal keeps the refresh from bringing a runner back, so the last check sees only what
    // the event did.
    answer("studio/sites/s1/state", refusal(400, "bad_request"));
    apply("run", R"({"run":)" + json::encode(run) + "}");
    EXPECT_EQ(stateReads(), reads + 2);
    EXPECT_FALSE(model->runner.peek());
}

TEST_F(WebsiteStream, TurnsTypingAndMessagesMoveTheTypingText) {
    apply("typing", R"({"runId":"r1","text":"Adding"})");
    EXPECT_EQ(model->typing.peek(), "Adding");
    apply("turn", R"({"turn":{"id":"t1","mode":"build"}})");
    EXPECT_EQ(model->typing.peek(), "Adding");
    EXPECT_EQ(model->runner.peek()->turn, (studio::Turn{"t1", studio::Mode::build}));
    // A message from the user leaves the reply's typing text alone; one from the assistant takes
    // its place and clears it.
    apply("message", R"({"message":)" + json::encode(message("m3", "user")) + "}");
    EXPECT_EQ(model->typing.peek(), "Adding");
    // m1 is already in the chat, so it is replaced where it stands and the order remains m1, m2,
    // m3.
    apply("message", R"({"message":)" + json::encode(message("m1", "assistant", "Replaced")) + "}");
    EXPECT_FALSE(model->typing.peek());
    std::vector<std::string> ids;
    for (const auto& m : model->messages.peek())
        ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"m1", "m2", "m3"}));
    EXPECT_EQ(model->messages.peek().front().text, "Replaced");
    apply("typing", R"({"runId":"r1","text":"More"})");
    // A turn that ends clears the typing text too, even when no message came for it.
    apply("turn", R"({"turn":null})");
    EXPECT_FALSE(model->typing.peek());
    EXPECT_FALSE(model->runner.peek()->turn);
}

TEST_F(WebsiteStream, VersionsNeverGoBackAndALiveOneMovesTheLiveRecord) {
    // The demo's site is dated on the day the test runs: this one is saved on a day of its own.
    auto site = siteWith("s1");
    site.latest->createdAt = "2026-12-10T00:00:00Z";
    model = make();
    // The answer must be in place before open() asks for the site.
    answerSite(site, {message("m1", "user"), message("m2")});
    run(model->open("s1"));
    auto version = model->site.peek()->latest.value();
    auto older = version;
    older.id = "ver_old";
    older.createdAt = "2026-12-01T00:00:00Z";
    // An older version can still be the live one. The live record takes its id and date, while
    // latest stays with the newer version.
    older.live = true;
    apply("version", R"({"version":)" + json::encode(older) + "}");
    EXPECT_EQ(model->site.peek()->latest->id, version.id);
    EXPECT_EQ(model->site.peek()->live, (studio::Live{"ver_old", "2026-12-01T00:00:00Z"}));
    // The same id replaces it even when older.
    auto same = version;
    same.createdAt = "2026-01-01T00:00:00Z";
    same.message = "Changed";
    apply("version", R"({"version":)" + json::encode(same) + "}");
    EXPECT_EQ(model->site.peek()->latest->message, "Changed");
    auto newer = version;
    newer.id = "ver_new";
    newer.createdAt = "2026-12-28T00:00:00Z";
    apply("version", R"({"version":)" + json::encode(newer) + "}");
    EXPECT_EQ(model->site.peek()->latest->id, "ver_new");
    // Mended: times compare as instants, whatever their offset or fraction.
    auto offset = version;
    offset.id = "ver_offset";
    // Compared as text, 01:30 on the 28th would come after midnight of the 28th and win. As an
    // instant it is half an hour earlier and must lose.
    offset.createdAt = "2026-12-28T01:30:00+02:00"; // 23:30 the day before
    apply("version", R"({"version":)" + json::encode(offset) + "}");
    EXPECT_EQ(model->site.peek()->latest->id, "ver_new");
    auto fraction = version;
    fraction.id = "ver_fraction";
    // Here text order errs the other way: "." sorts before "Z", so half a second later would look
    // earlier.
    fraction.createdAt = "2026-12-28T00:00:00.5Z";
    apply("version", R"({"version":)" + json::encode(fraction) + "}");
    EXPECT_EQ(model->site.peek()->latest->id, "ver_fraction");
    // The site's own runner record is never touched by events.
    EXPECT_EQ(model->site.peek()->runner, siteWith().runner);
}

TEST_F(WebsiteStream, DevQueuedFactsBudgetAndIdleEachChangeTheirField) {
    apply("dev", R"({"dev":{"url":"http://localhost:5173/","ready":true}})");
    EXPECT_EQ(model->runner.peek()->dev, (studio::Dev{"http://localhost:5173/", true}));
    apply("dev", R"({"dev":null})");
    EXPECT_FALSE(model->runner.peek()->dev);
    apply("queued", R"({"queued":3})");
    EXPECT_EQ(model->runner.peek()->queued, 3);
    apply("facts", R"({"name":"Fern"})");
    EXPECT_EQ(model->site.peek()->name, "Fern");
    // The budget is held by both the runner and the site, and one event has to change both.
    apply("budget", R"({"plan":"free","helpLeft":0,"renewsOn":null})");
    EXPECT_EQ(model->runner.peek()->budget.helpLeft, 0);
    EXPECT_EQ(model->site.peek()->budget.helpLeft, 0);
    // Only the reason "paused" sets the flag; a quiet end leaves it off.
    apply("idle", R"({"reason":"quiet"})");
    EXPECT_FALSE(model->runner.peek()->paused);
    apply("idle", R"({"reason":"paused"})");
    EXPECT_TRUE(model->runner.peek()->paused);
    // Without a runner, a budget reaches the site alone.
    model->runner = std::nullopt;
    apply("budget", R"({"plan":"free","helpLeft":5,"renewsOn":null})");
    EXPECT_EQ(model->site.peek()->budget.helpLeft, 5);
    EXPECT_FALSE(model->runner.peek());
    const auto before = model->site.peek();
    // An event of an unknown kind has to be ignored without touching the site.
    apply("sparkle", R"({"x":1})");
    EXPECT_EQ(model->site.peek(), before);
}

TEST_F(WebsiteStream, AResetAsksForTheMessagesAfterTheLastAndMergesThem) {
    // The answer repeats m2 with new text and adds m3, so the merge has to replace by id as well
    // as append.
    answer("studio/sites/s1/messages",
           Step::json(200, messagesJSON({message("m2", "assistant", "Edited"), message("m3")})));
    const auto reads = stateReads();
    apply("reset", "{}");
    EXPECT_EQ(query(sent("studio/sites/s1/messages").back()), "after=m2");
    std::vector<std::string> ids;
    for (const auto& m : model->messages.peek())
        ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"m1", "m2", "m3"}));
    EXPECT_EQ(model->messages.peek().at(1).text, "Edited");
    EXPECT_EQ(stateReads(), reads + 1);
    // With an empty chat only the state is read.
    model->messages = std::vector<Message>{};
    // There is no last message to ask after, so the number of requests for messages must not grow.
    const auto pages = sent("studio/sites/s1/messages").size();
    apply("reset", "{}");
    EXPECT_EQ(sent("studio/sites/s1/messages").size(), pages);
    EXPECT_EQ(stateReads(), reads + 2);
}

} // namespace

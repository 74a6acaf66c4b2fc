/*
 * Drives the marketing model's map-rank part on a scripted transport and a simulated clock:
 * loading, starting, stopping and timing out a check, looking up places, and the words for
 * failures. A test scripts the answer for a path before the call that asks for it, lets the work
 * run, then reads the model's state and the requests that were sent. Streams that must stay open
 * are scripted to hang, which leaves the check running until the test or the watchdog ends it.
 */
#include "TandroApp/marketing/marketing_model.hpp"
#include "api/client/api_error.hpp"
#include "tests/TandroApp/marketing/marketing_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::marketing_test;

namespace {

struct MapRank : Fixture {
    // make() needs the client from the fixture's base, which is built before this member is
    // initialised.
    std::shared_ptr<MarketingModel> model = make();

    /// The demo map rank loaded, with the first search chosen.
    void loaded(bool monthlyDue = false, std::int64_t left = 8) {
        answer("marketing/map-rank", Step::json(200, mapRankJSON(monthlyDue, left)));
        run(model->loadMapRank());
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_EQ(model->search.peek(), "bike repair");
    }
    // Counts loads only. The posts to the check path are not among them, as the tests that start a
    // check and still expect one load show.
    std::size_t reloads() const { return sent("marketing/map-rank").size(); }
};

// After a load the chosen search stays if it is in the new list. Otherwise the first one listed is
// taken, or none when the list is empty.
TEST_F(MapRank, LoadingKeepsTheChosenSearchOnlyWhileItIsListed) {
    struct Case {
        std::optional<std::string> before;
        std::vector<std::string> listed;
        std::optional<std::string> after;
    };
    const std::vector<Case> cases{
        {std::nullopt, {"a", "b"}, "a"},
        {"b", {"a", "b"}, "b"},
        {"c", {"a", "b"}, "a"},
        {"c", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto m = make();
        auto body = *MarketingDemo::mapRank();
        // A copy, because the list it comes from is cleared on the next line. It serves as the
        // pattern for each listed search.
        auto entry = body.searches.at(0);
        body.searches.clear();
        for (const auto& words : c.listed) {
            entry.words = words;
            body.searches.push_back(entry);
        }
        answer("marketing/map-rank", Step::json(200, json::encode(body)));
        m->search = c.before;
        run(m->loadMapRank());
        EXPECT_EQ(m->search.peek(), c.after);
        EXPECT_TRUE(m->mapRank.peek());
        EXPECT_FALSE(m->mapLoading.peek());
    }
}

TEST_F(MapRank, AFailedLoadKeepsWhatItHad) {
    loaded();
    // The refusal carries no message of its own, so the headline is the app's general wording for
    // this code.
    answer("marketing/map-rank", refusal(429, "rate_limited"));
    run(model->loadMapRank());
    ASSERT_TRUE(model->mapProblem.peek());
    EXPECT_EQ(model->mapProblem.peek()->headline, "Too many tries.");
    EXPECT_TRUE(model->mapRank.peek());
    EXPECT_EQ(model->search.peek(), "bike repair");
    EXPECT_FALSE(model->mapLoading.peek());
}

TEST_F(MapRank, ACheckNeedsItsMonthlyCheckOrOneLeft) {
    struct Case {
        bool due;
        std::int64_t left;
        bool can;
    };
    // Either condition is enough: a monthly check that is due works with 0 left, and 1 left works
    // with none due.
    for (const auto& c : std::vector<Case>{{false, 0, false}, {false, 1, true}, {true, 0, true}}) {
        auto m = make();
        answer("marketing/map-rank", Step::json(200, mapRankJSON(c.due, c.left)));
        run(m->loadMapRank());
        EXPECT_EQ(m->canCheck(), c.can) << c.due << " " << c.left;
    }
    // No map rank, or a search the answer does not carry: nothing starts.
    model->search = "bike repair";
    // The loop loaded only its own models, so this one still has no map rank although a search is
    // chosen.
    model->runCheck();
    EXPECT_FALSE(model->check.peek());
    loaded();
    model->search = "unknown";
    model->runCheck();
    EXPECT_FALSE(model->check.peek());
}

TEST_F(MapRank, ASecondRunWhileOneRunsChangesNothing) {
    loaded();
    // The hanging stream keeps the first check running, which is the state the second call has to
    // meet.
    answer("marketing/map-rank/check", Step::events({startFrame(2)}).thenHang());
    model->runCheck();
    world.runUntilIdle();
    // Planted as a marker: the second runCheck has to leave it in place, just as it must not send
    // a second request.
    model->checkProblem = Problem::didntGoThrough();
    model->runCheck();
    world.runUntilIdle();
    EXPECT_EQ(sent("marketing/map-rank/check").size(), 1u);
    EXPECT_TRUE(model->checkProblem.peek());
    EXPECT_EQ(json::encode(MapRankCheckBody{"bike repair"}), *sent("marketing/map-rank/check").at(0).body);
    // The stream would stay open by itself, so the check is ended by hand.
    model->stopCheck();
}

TEST_F(MapRank, TheWatchdogGivesUpAfterMoreThanTheIdleLimit) {
    struct Case {
        std::string name;
        double eventAt;       // seconds after the start; negative: no event
        double wallJumpAt;    // seconds after the start; negative: none
        double lastAliveTick; // the last tick at which the check still runs
    };
    // Silence of exactly 45 s is still allowed, and one tick later it is too long. With no event
    // the check lives at 45 and is over at 46. An event at 10.5 restarts the count: at 55 the
    // silence is 44.5 s, at 56 it is 45.5 s.
    const std::vector<Case> cases{
        {"no event", -1, -1, 45},
        {"an event at 10.5 s", 10.5, -1, 55},
        {"the wall clock jumps an hour", -1, 10, 45},
    };
    for (const auto& c : cases) {
        auto m = make();
        answer("marketing/map-rank", Step::json(200, mapRankJSON()));
        run(m->loadMapRank());
        answer("marketing/map-rank/check", Step::events({}).thenHang());
        m->runCheck();
        // Lets the check get under way before the clock moves, so that second 0 is its start.
        world.runUntilIdle();
        double at = 0;
        // Moves the simulated clock to an absolute second by advancing the difference from the
        // last stop. The stops must therefore come in rising order.
        auto to = [&](double t) {
            world.advance(rt::secs(t - at));
            at = t;
        };
        if (c.wallJumpAt >= 0) {
            to(c.wallJumpAt);
            // The hour is added to the wall clock only, and the case still expects 45 s. Silence
            // has to be measured on a clock that such a jump does not move.
            world.jumpWall(rt::secs(3600));
        }
        if (c.eventAt >= 0) {
            to(c.eventAt);
            // A point for no spot still counts as an event.
            m->apply(json::decode<MapRankCheckEvent>(
                R"({"event":"point","data":{"idx":7,"rank":1,"ok":true,"top":[],"above":[]}})"));
        }
        to(c.lastAliveTick);
        EXPECT_TRUE(m->check.peek()->running) << c.name;
        EXPECT_FALSE(m->checkProblem.peek()) << c.name;
        to(c.lastAliveTick + 1);
        EXPECT_FALSE(m->check.peek()->running) << c.name;
        ASSERT_TRUE(m->checkProblem.peek()) << c.name;
        EXPECT_EQ(m->checkProblem.peek()->headline, "Google is taking too long to answer.");
        EXPECT_EQ(m->checkProblem.peek()->detail, "Try again in a minute.");
        world.runUntilIdle();
        // Given up: no reload, the stream is closed.
        EXPECT_EQ(transport->active(), 0) << c.name;
    }
    // One load for each model in the loop. A reload after giving up would raise the count above
    // the number of cases.
    EXPECT_EQ(reloads(), cases.size());
}

TEST_F(MapRank, StoppingKeepsWhatLandedWithoutAProblem) {
    loaded();
    // Both events arrive in one chunk, so the stream reader also has to split them.
    answer("marketing/map-rank/check", Step::events({startFrame(3) + pointFrame(1, 4)}).thenHang());
    model->runCheck();
    world.runUntilIdle();
    ASSERT_EQ(model->check.peek()->landed(), 1);
    model->stopCheck();
    world.runUntilIdle();
    EXPECT_FALSE(model->check.peek()->running);
    // The start event lays out all three spots at once; a point event only fills one in. Stopping
    // keeps the two that are still waiting.
    EXPECT_EQ(model->check.peek()->points.size(), 3u);
    EXPECT_FALSE(model->checkProblem.peek());
    EXPECT_EQ(reloads(), 1u);
    EXPECT_EQ(transport->active(), 0);
}

TEST(MapCheckBand, ByRankAndAnswer) {
    struct Case {
        bool landed;
        bool ok;
        std::optional<std::int64_t> rank;
        std::optional<int> band;
    };
    // The ranks sit on both sides of each border: 3 and 4, 10 and 11, 20 and 21. An answered spot
    // without a rank counts as band 3, the same as rank 21. A spot that has not landed, or whose
    // answer failed, has no band even with a rank.
    const std::vector<Case> cases{{true, true, 1, 0},  {true, true, 3, 0},  {true, true, 4, 1},
                                  {true, true, 10, 1}, {true, true, 11, 2}, {true, true, 20, 2},
                                  {true, true, 21, 3}, {true, true, {}, 3}, {false, true, 1, {}},
                                  {true, false, 1, {}}};
    for (const auto& c : cases) {
        MapCheck::Spot spot;
        spot.landed = c.landed;
        spot.ok = c.ok;
        spot.rank = c.rank;
        EXPECT_EQ(spot.band(), c.band) << c.rank.value_or(-1);
    }
}

TEST_F(MapRank, PlacesAskForTheFirstThreeAndTheBusinessLast) {
    loaded();
    answer("marketing/map-rank/places", Step::json(200, R"({"places":[{"placeId":"a","name":"A"}]})"));
    MapCheck::Spot spot;
    spot.top = {"a", "b", "c", "d", "e"};
    auto got = run(model->places(spot));
    // The five leading places are cut to three, and then the business's own id is added, so four
    // ids are sent.
    EXPECT_EQ(*sent("marketing/map-rank/places").back().body, R"({"placeIds":["a","b","c","me"]})");
    ASSERT_EQ(got.places.size(), 1u);
    EXPECT_FALSE(got.problem);

    // Here the business is already among the first three, so it is not added again and "d" is
    // still cut.
    spot.top = {"a", "me", "c", "d"};
    (void)run(model->places(spot));
    EXPECT_EQ(*sent("marketing/map-rank/places").back().body, R"({"placeIds":["a","me","c"]})");

    answer("marketing/map-rank/places", refusal(409, "conflict", "Checked too often."));
    got = run(model->places(spot));
    EXPECT_TRUE(got.places.empty());
    ASSERT_TRUE(got.problem);
    EXPECT_EQ(got.problem->headline, "Checked too often.");

    // This model has no map rank loaded and the spot has no leading places, which leaves no ids to
    // ask for. The count stays at the three requests made above, and no problem is reported.
    auto bare = make();
    spot.top.clear();
    got = run(bare->places(spot));
    EXPECT_TRUE(got.places.empty());
    EXPECT_FALSE(got.problem);
    EXPECT_EQ(sent("marketing/map-rank/places").size(), 3u);
}

TEST(MapRankWords, CheckFailures) {
    auto server = [](const std::string& code, const std::string& message) {
        // The status is 409 in each of these errors, so the differing results can come only from
        // the code and the message.
        return std::make_exception_ptr(APIError(
            APIError::server{409, ErrorEnvelope::ErrorValue::Code(code), message, std::nullopt, {}}));
    };
    struct Case {
        std::exception_ptr failure;
        std::string headline;
        Problem::Tone tone;
    };
    // The service's message is shown for rate_limited, conflict and invalid. An empty message
    // falls back to the app's words, and forbidden uses the app's words even though a message
    // came. An exception that is no APIError gets the general headline.
    const std::vector<Case> cases{
        {server("rate_limited", "Three checks an hour."), "Three checks an hour.", Problem::Tone::attention},
        {server("conflict", "Already running."), "Already running.", Problem::Tone::attention},
        {server("rate_limited", ""), "Too many tries.", Problem::Tone::bad},
        {server("forbidden", "x"), "Your role can\u2019t do that here.", Problem::Tone::attention},
        {server("invalid", "Bad words."), "Bad words.", Problem::Tone::bad},
        {std::make_exception_ptr(std::runtime_error("x")), "That didn\u2019t go through.",
         Problem::Tone::bad},
    };
    for (const auto& c : cases) {
        const Problem p = MarketingModel::checkWords(c.failure);
        EXPECT_EQ(p.headline, c.headline);
        EXPECT_EQ(p.tone, c.tone) << c.headline;
    }
}

TEST_F(MapRank, TheDemoChecksAtOnceWithItsOwnPlaces) {
    model->showDemo();
    run(model->loadMapRank());
    ASSERT_EQ(model->search.peek(), "bike repair");
    model->runCheck();
    // Read straight after runCheck without running the event loop: the demo's check is finished
    // when the call returns.
    const auto& check = *model->check.peek();
    EXPECT_FALSE(check.running);
    EXPECT_EQ(check.points.size(), 25u);
    EXPECT_EQ(check.landed(), 25);
    // The 25 spots form a five by five grid listed row by row from the north-west, so 0 is a
    // corner, 2 the middle of the northern edge and 12 the shop itself.
    EXPECT_EQ(check.points.at(12).dir, "here");
    EXPECT_EQ(check.points.at(0).dir, "nw");
    EXPECT_EQ(check.points.at(2).dir, "n");
    EXPECT_EQ(check.points.at(12).rank, 1);
    EXPECT_FALSE(check.points.at(4).rank);
    // The corner lies 4 km north and 4 km west of the shop: the square root of 32 is about 5.657.
    EXPECT_NEAR(check.points.at(0).km, 5.657, 0.001);
    ASSERT_TRUE(check.summary);
    EXPECT_EQ(check.summary->bands, (std::vector<std::int64_t>{8, 11, 3, 3}));
    // Counts the bands again from the spots, so the demo's written summary cannot drift from its
    // grid: 8 + 11 + 3 + 3 = 25.
    std::vector<std::int64_t> counted(4, 0);
    for (const auto& spot : check.points)
        ++counted.at(static_cast<std::size_t>(*spot.band()));
    EXPECT_EQ(counted, check.summary->bands);
    EXPECT_FALSE(model->checkProblem.peek());
    auto got = run(model->places(check.points.at(3)));
    // Three leading places and the business, which comes last as in the request for a real lookup.
    ASSERT_EQ(got.places.size(), 4u);
    EXPECT_EQ(got.places.back().placeId, "me");
    // Loading, checking and looking up places in the demo must all work without touching the
    // transport.
    EXPECT_EQ(transport->requestCount(), 0u);
}

} // namespace

/*
 * Runs the map-rank check through a real HTTP client and a local server, to see how the model
 * takes in a live event stream and when it loads the map rank again afterwards. The fixture
 * answers a first load in its constructor, so the counts of loads in the tests start at 1. A test
 * then gives the server its frames, starts the check and pumps until the model has settled, before
 * it looks at the model and at the requests the server received.
 */
#include "TandroApp/marketing/marketing_model.hpp"
#include "tests/TandroApp/marketing/marketing_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::marketing_test;
using test::Reply;

namespace {

// The map-rank check over the real edge: libcurl reading server-sent events from a server on 127.0.0.1.
struct MapRankLoopback : Fixture {
    std::shared_ptr<MarketingModel> model;

    MapRankLoopback() {
        // make() passes on the client as it stands at that moment, so the switch to loopback comes
        // first.
        overLoopback();
        model = make();
        reply("GET /marketing/map-rank", 200, mapRankJSON());
        drive(model->loadMapRank());
    }
    std::size_t served(const std::string& route) {
        std::size_t n = 0;
        // The query is cut off before comparing. Without a "?" find returns npos, and substr then
        // keeps the whole target.
        for (const auto& r : server->requests())
            if (r.method + " " + r.target.substr(0, r.target.find('?')) == route)
                ++n;
        return n;
    }
    // Counts the constructor's load too: one check that reloads makes this 2.
    std::size_t reloads() { return served("GET /api/m/v1/marketing/map-rank"); }
    /// Runs a check answered by these frames, until it has ended and the reload it makes (if any) is in.
    void check(std::vector<Reply::Chunk> frames, std::size_t reloadsAfter) {
        reply("POST /marketing/map-rank/check", Reply::events(std::move(frames)));
        model->runCheck();
        pumpUntil([&] {
            // The request count alone is not enough: the server can have counted the reload while
            // its answer is still on the way, which is why mapLoading must be false as well.
            return model->check.peek() && !model->check.peek()->running && reloads() >= reloadsAfter &&
                   !model->mapLoading.peek();
        });
        // Whatever else the run would do has happened by now.
        world.runUntilIdle();
    }
};

TEST_F(MapRankLoopback, SpotsLandOneByOneAndTheEndReloadsTheMapRank) {
    // Of the three spots, 0 gets a rank, 1 gets a failed answer and 2 gets nothing. Frame 99 names
    // a spot outside the grid.
    check({{startFrame(3)},
           {pointFrame(0, 2)},
           {pointFrame(99, 1)},
           {pointFrame(1, std::nullopt, false)},
           {doneFrame()}},
          2);
    const auto& c = *model->check.peek();
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_EQ(c.words, "bike repair");
    EXPECT_EQ(c.center, (MapCheck::Coordinate{49.28, -123.12}));
    EXPECT_EQ(c.radiusKm, 4);
    EXPECT_EQ(c.points.at(0).rank, 2);
    EXPECT_EQ(c.points.at(0).top.size(), 5u);
    EXPECT_TRUE(c.points.at(1).landed);
    EXPECT_FALSE(c.points.at(1).ok);
    // The point for no spot landed nothing.
    EXPECT_FALSE(c.points.at(2).landed);
    // A failed answer counts as landed too, so spots 0 and 1 make 2.
    EXPECT_EQ(c.landed(), 2);
    ASSERT_TRUE(c.summary);
    // The summary is taken from the done frame and not counted from the spots: its bands add up to
    // 3 although only two spots landed.
    EXPECT_EQ(c.summary->bands, (std::vector<std::int64_t>{2, 0, 0, 1}));
    EXPECT_EQ(c.summary->average, 2.5);
    EXPECT_FALSE(model->checkProblem.peek());
    EXPECT_EQ(reloads(), 2u);
    const auto requests = server->requests();
    const auto posted =
        std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(posted, requests.end());
    EXPECT_EQ(posted->body, R"({"words":"bike repair"})");
}

TEST_F(MapRankLoopback, HowACheckEndsDecidesItsWordsAndTheReload) {
    struct Case {
        std::string name;
        std::vector<Reply::Chunk> frames;
        std::optional<std::string> headline;
    };
    const std::vector<Case> cases{
        {"failed, then closed",
         {{startFrame(2)}, {frame("failed", "{}")}},
         "Google didn\u2019t answer this time."},
        {"closed after the start",
         {{startFrame(2)}, {pointFrame(0, 3)}},
         "The check stopped before it finished."},
        {"done, then closed", {{startFrame(2)}, {doneFrame()}}, std::nullopt},
        {"an unknown event, then closed",
         {{frame("progress", R"({"x":1})")}},
         "The check stopped before it finished."},
    };
    // The cases share one model and one server, so the count runs on from the constructor's load:
    // 2 after the first case, 5 after the fourth. A failed or cut check reloads just as a finished
    // one does.
    std::size_t expected = 1;
    for (const auto& c : cases) {
        check(c.frames, ++expected);
        EXPECT_FALSE(model->check.peek()->running) << c.name;
        EXPECT_EQ(model->checkProblem.peek() ? std::optional(model->checkProblem.peek()->headline)
                                             : std::nullopt,
                  c.headline)
            << c.name;
        EXPECT_EQ(reloads(), expected) << c.name;
    }
}

TEST_F(MapRankLoopback, ARefusedCheckShowsTheServicesWordsWithoutAReload) {
    reply("POST /marketing/map-rank/check", 429,
          R"({"error":{"code":"rate_limited","message":"One check a minute."}})");
    model->runCheck();
    // Waits for the problem, not for a reload, because a refusal causes none. Running until idle
    // afterwards gives an unwanted reload the time to show up in the count.
    pumpUntil([&] { return model->checkProblem.peek().has_value(); });
    world.runUntilIdle();
    ASSERT_TRUE(model->checkProblem.peek());
    EXPECT_EQ(model->checkProblem.peek()->headline, "One check a minute.");
    EXPECT_FALSE(model->check.peek()->running);
    EXPECT_EQ(reloads(), 1u);
}

} // namespace

/*
 * Follows the studio's event stream through a real HTTP server on the loopback address, to check
 * what the scripted transport can't: how the model reconnects and how it catches up after a reset.
 * The fixture opens site "s1" first, then each test queues event replies in the order the
 * connections will take them and lets listen() run until an idle frame ends it. The requests the
 * server recorded show what was asked.
 */
#include "tests/TandroApp/website/website_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::website_test;
using test::Reply;

namespace {

// The follower over the real edge: libcurl reading the studio's server-sent events from 127.0.0.1.
struct WebsiteLoopback : Fixture {
    std::shared_ptr<WebsiteModel> model;

    // The switch to loopback comes before make(), which hands the model whatever client the
    // fixture holds at that moment. The replies must be in place before the model opens the site.
    WebsiteLoopback() {
        overLoopback();
        model = make();
        reply("GET /studio/sites/s1", 200, json::encode(siteWith("s1")));
        reply("GET /studio/sites/s1/messages", 200, messagesJSON({message("m1", "user"), message("m2")}));
        reply("GET /studio/sites/s1/state", 200, json::encode(state()));
        drive(model->open("s1"));
    }
    // The query is cut off before comparing, so a plain chat read and one with "after=m2" count as
    // the same path.
    std::vector<test::RecordedRequest> served(const std::string& path) {
        std::vector<test::RecordedRequest> out;
        for (const auto& r : server->requests())
            if (r.target.substr(0, r.target.find('?')) == "/api/m/v1/" + path)
                out.push_back(r);
        return out;
    }
};

// The first stream ends after frame 42 with no idle frame, so the model connects again and names
// 42 as the last one it saw. The second stream ends with idle, which stops the following. The
// first connection has nothing to resume from and must leave the header out.
TEST_F(WebsiteLoopback, AReconnectionResumesAfterTheLastFrameReceived) {
    server->enqueue(Reply::events({{frame("queued", R"({"queued":2})", "41")},
                                   {frame("typing", R"({"runId":"r1","text":"Adding"})", "42")}}));
    server->enqueue(Reply::events({{idleFrame("quiet", "43")}}));
    drive(model->listen());
    const auto streams = served("studio/sites/s1/events");
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_FALSE(streams.at(0).hasHeader("Last-Event-ID"));
    EXPECT_EQ(streams.at(0).header("Accept"), "text/event-stream");
    EXPECT_EQ(streams.at(1).header("Last-Event-ID"), "42");
    EXPECT_EQ(model->lastEventId, "43");
    EXPECT_EQ(model->runner.peek()->queued, 2);
    EXPECT_EQ(model->typing.peek(), "Adding");
    EXPECT_EQ(model->stream.peek(), WebsiteModel::StreamState::idle);
    // A quiet idle leaves the runner unpaused.
    EXPECT_FALSE(model->runner.peek()->paused);
}

// The model holds m1 and m2 when the reset arrives, so it asks for what follows m2. The answer
// repeats m2 with new text and adds m3: the repeat replaces the held message in its place and the
// new one goes to the end, giving three messages and not four.
TEST_F(WebsiteLoopback, AResetFillsTheGapAfterTheLastMessage) {
    server->enqueue(Reply::events({{frame("reset", "{}", "9")}, {idleFrame("paused", "10")}}));
    reply("GET /studio/sites/s1/messages", 200,
          messagesJSON({message("m2", "assistant", "Edited"), message("m3", "assistant", "Later")}));
    drive(model->listen());
    // Waits for the merged chat and the state read together, as listen() returning doesn't by
    // itself show that they are done.
    pumpUntil(
        [&] { return model->messages.peek().size() == 3 && served("studio/sites/s1/state").size() == 1; });
    world.runUntilIdle();
    ASSERT_EQ(model->messages.peek().size(), 3u);
    EXPECT_EQ(model->messages.peek().at(1).text, "Edited");
    EXPECT_EQ(model->messages.peek().at(2).id, "m3");
    const auto pages = served("studio/sites/s1/messages");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages.back().target.substr(pages.back().target.find('?') + 1), "after=m2");
    // Opening takes the runner from the site's own record, so this one state read belongs to the
    // reset.
    EXPECT_EQ(served("studio/sites/s1/state").size(), 1u);
    EXPECT_EQ(model->stream.peek(), WebsiteModel::StreamState::idle);
}

} // namespace

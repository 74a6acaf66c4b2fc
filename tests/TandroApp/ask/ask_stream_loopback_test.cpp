/*
 * Drives AskModel's streamed turn through the real HTTP transport against a scripted server on the
 * local machine. Each test queues its server replies before calling ask(), pumps until the awaited
 * condition holds, then checks the turn's text and state and, in most cases, the requests the
 * server recorded. Network traffic runs in real time while the world's clock stands still unless a
 * test advances it.
 */
#include "TandroApp/ask/ask_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/test_world.hpp"
#include "tests/TandroApp/ask/ask_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace tandro;
using namespace tandro::ask_test;
using test::LoopbackServer;
using test::Reply;

namespace {

// The streamed turn over the real client edge: libcurl against a server on 127.0.0.1.
struct AskLoopback : FeatureFixture {
    std::shared_ptr<AskModel> model;

    void SetUp() override {
        FeatureFixture::SetUp();
        overLoopback();
        model = std::make_shared<AskModel>(client, "org-1", std::make_shared<FixedConfirm>(true));
        // Set by hand, so no request is spent on opening the gate and the first one the server
        // records is the ask itself.
        model->gate = AskModel::Gate{AskModel::Gate::ready{}};
    }

    // Runs the world without moving its clock, waiting (bounded, for real) for what the I/O thread hands
    // over.
    void settle() {
        pumpUntil([&] { return !model->isAnswering(); });
    }
};

TEST_F(AskLoopback, AStreamedAnswerArrivesInPiecesAndEnds) {
    const std::string card = R"({"type":"proposal","proposal":)" + action("p1") + "}";
    // The second text event is cut inside its name: one piece ends in "event: te" and the next
    // starts with "xt". The client must hold the unfinished line until more bytes come, and then
    // join "Priya picked it up" and " at 10." into one reply.
    server->enqueue(
        Reply::events({{frame("asked", R"({"turnId":"s1","conversationId":"c1","questionId":"q"})")},
                       {frame("text", R"({"turnId":"s1","delta":"Priya picked it up"})") + "event: te",
                        std::chrono::milliseconds(5)},
                       {"xt\ndata: {\"turnId\":\"s1\",\"delta\":\" at 10.\"}\n\n"},
                       {frame("card", R"({"turnId":"s1","card":)" + card + "}")},
                       {frame("done", R"({"turnId":"s1","replyId":"r1"})")}}));
    model->ask("Has Priya picked up her bike?");
    settle();
    const auto& turn = model->turns.peek().at(0);
    EXPECT_EQ(turn.reply, "Priya picked it up at 10.");
    EXPECT_EQ(turn.replyId, "r1");
    ASSERT_EQ(turn.cards.size(), 1u);
    EXPECT_TRUE(turn.cards[0].is<AskCard::proposal>());
    EXPECT_EQ(turn.state, AskTurn::State{AskTurn::State::done{}});
    EXPECT_EQ(model->conversationId.peek(), "c1");
    const auto r = server->requests().at(0);
    EXPECT_EQ(r.target, "/api/m/v1/assistant/ask/stream");
    EXPECT_EQ(r.header("Idempotency-Key"), turn.id);
    EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
}

TEST_F(AskLoopback, ADroppedStreamEndsOfflineAfterTheClientsTries) {
    // Each reply is cut before any event arrives, and one is queued for each of the three tries.
    for (int i = 0; i < 3; ++i)
        server->enqueue(Reply::events({{""}}, /*cut=*/true));
    model->ask("Q");
    settle();
    EXPECT_EQ(model->turns.peek()[0].state.failure(), "You\u2019re offline. Connect, then try again.");
}

TEST_F(AskLoopback, ASessionRefusedMidStreamEndsTheTurn) {
    int signedOut = 0;
    client->setOnSignedOut([&] { ++signedOut; });
    // The id line has no blank line after it, so it belongs to the text event. The cut then forces
    // a second request, which must resume from id 1 and meets the 401.
    server->enqueue(
        Reply::events({{"id: 1\n" + frame("text", R"({"turnId":"s","delta":"Half"})")}}, /*cut=*/true));
    server->enqueue(Reply::json(401, ""));
    model->ask("Q");
    settle();
    const auto& turn = model->turns.peek()[0];
    // Text received before the refusal stays in the turn, even though the turn fails.
    EXPECT_EQ(turn.reply, "Half");
    EXPECT_EQ(turn.state.failure(), "That didn\u2019t go through. Try again.");
    EXPECT_EQ(signedOut, 1);
    EXPECT_EQ(server->requests().at(1).header("Last-Event-ID"), "1");
}

TEST_F(AskLoopback, TheWatchdogRunsOnTheVirtualClockWhileTheServerIsSilent) {
    server->enqueue(Reply::silent());
    model->ask("Q");
    // The request must reach the server before the clock moves, or the wait would be measured
    // without a silent connection behind it.
    pumpUntil([&] { return server->requestCount() == 1; });
    // Still active at 90 seconds and failed by 91, so this pins the limit to within one second.
    world.advance(rt::secs(90));
    EXPECT_TRUE(model->turns.peek()[0].isActive());
    world.advance(rt::secs(1));
    EXPECT_EQ(model->turns.peek()[0].state.failure(), "tandro is taking too long to answer. Try again.");
    // A timeout is final: no second request goes out, and the client closes the connection it gave
    // up on.
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_TRUE(server->waitForPeerClosures(1));
}

} // namespace

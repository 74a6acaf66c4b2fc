/*
 * Drives the assistant transport against a loopback server that plays scripted event streams, and
 * compares the events handed to the handler. A send opens a stream, its frames become events on
 * the test world's main queue, and pump runs that world until a condition holds. Gates hold parts
 * of a reply back, so a test can stop, send again or release the transport at a known point in the
 * stream. The transport also keeps the conversation and turn ids, which later sends and stops put
 * in their requests.
 */
#include "api/adapters/assistant_transport.hpp"
#include "tests/api/adapters/adapter_helpers.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using adapter_test::makeClient;
using adapter_test::pump;
using adapter_test::signedIn;
using test::Gate;
using test::LoopbackServer;
using test::Reply;
using E = AssistantEvent;

// The blank line at the end closes a server-sent event; without it, the next frame's lines would
// run into this one.
std::string frame(const std::string& event, const std::string& data) {
    return "event: " + event + "\ndata: " + data + "\n\n";
}
std::string asked(const std::string& turn, const std::string& conversation) {
    return frame("asked", R"({"turnId":")" + turn + R"(","conversationId":")" + conversation +
                              R"(","questionId":"q1"})");
}
std::string start(const std::string& turn, const std::string& conversation) {
    return frame("start", R"({"turnId":")" + turn + R"(","conversationId":")" + conversation + R"("})");
}
std::string text(const std::string& turn, const std::string& delta) {
    return frame("text", R"({"turnId":")" + turn + R"(","delta":")" + delta + R"("})");
}
std::string done(const std::string& turn) {
    return frame("done", R"({"turnId":")" + turn + R"(","replyId":"r1"})");
}

struct AssistantTransportTest : ::testing::Test {
    rt::test::World world;
    LoopbackServer server;
    std::shared_ptr<APIClient> client = makeClient(server.url(), signedIn());
    std::shared_ptr<TandroAssistantTransport> transport =
        TandroAssistantTransport::create(client, std::nullopt);
    std::vector<AssistantEvent> events;

    // The organization is set before any send, so that the first request already carries its
    // header.
    void SetUp() override {
        client->setOrgId("org-1");
        transport->setOnEvent([this](const AssistantEvent& e) { events.push_back(e); });
    }
    // Counts all events since the test began, not new ones: after six, waiting for one more means
    // until(7).
    bool until(std::size_t n) {
        return pump(world, [&] { return events.size() >= n; });
    }
    // Picks requests by target, so that a check doesn't depend on where the stops fall among the
    // others.
    std::vector<test::RecordedRequest> stops() {
        std::vector<test::RecordedRequest> out;
        for (auto& r : server.requests()) {
            if (r.target == "/api/m/v1/assistant/stop") {
                out.push_back(r);
            }
        }
        return out;
    }
};

TEST_F(AssistantTransportTest, MapsTheStreamToEventsAndKeepsTheConversation) {
    // Eight frames make six events: "tools" and the unknown "mystery" yield none and don't
    // interrupt the text.
    server.enqueue(Reply::events({{asked("t1", "c1") + start("t1", "c1") + text("t1", "A") +
                                   frame("tools", R"({"turnId":"t1","chips":[]})") + text("t1", "B") +
                                   frame("mystery", "{}") + text("t1", "C") + done("t1")}}));
    transport->send({"m1", "hi", false, {}});
    ASSERT_TRUE(until(6));
    ASSERT_TRUE(pump(world, [&] { return transport->conversationId().has_value(); }));
    // Accepted names the message, the others the turn. Each TurnText carries the whole text so
    // far, not the delta: "A", then "AB", then "ABC".
    EXPECT_EQ(events, (std::vector<AssistantEvent>{E::Accepted{"m1"}, E::TurnStarted{"t1"},
                                                   E::TurnText{"t1", "A"}, E::TurnText{"t1", "AB"},
                                                   E::TurnText{"t1", "ABC"}, E::TurnEnded{"t1", "ABC"}}));
    auto first = server.requests().at(0);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, "/api/m/v1/assistant/ask/stream");
    EXPECT_EQ(first.body, R"({"text":"hi"})");
    EXPECT_EQ(first.header("Idempotency-Key"), "m1");
    EXPECT_EQ(first.header("X-Korvanel-Org"), "org-1");
    EXPECT_EQ(first.header("Accept"), "text/event-stream");
    EXPECT_EQ(transport->conversationId(), "c1");

    server.enqueue(Reply::events({{done("t9")}}));
    transport->send({"m2", "more", false, {"a1", "a2"}});
    ASSERT_TRUE(until(7));
    EXPECT_EQ(events.back(), E(E::TurnEnded{"t9", ""})); // done without start: the text so far
    // The conversation id learned from the first answer goes out with the second message. The
    // first body had neither it nor attachment ids, as there were none.
    EXPECT_EQ(server.requests().at(1).body,
              R"({"text":"more","conversationId":"c1","attachmentIds":["a1","a2"]})");
    transport->stop();
    world.runUntilIdle();
    EXPECT_TRUE(stops().empty()); // the turn had ended
}

TEST_F(AssistantTransportTest, AnErrorEventFailsTheMessageAndReadingGoesOn) {
    server.enqueue(Reply::events(
        {{start("t1", "c1") + frame("error", R"({"turnId":"t1","code":"x","message":"Too busy"})") +
          text("t1", "Z")}}));
    transport->send({"m1", "hi", false, {}});
    ASSERT_TRUE(until(3));
    // The frame names turn t1, but the failure is reported for message m1, the one that was sent.
    EXPECT_EQ(events, (std::vector<AssistantEvent>{E::TurnStarted{"t1"}, E::Failed{"m1", "Too busy"},
                                                   E::TurnText{"t1", "Z"}}));
}

TEST_F(AssistantTransportTest, AFailedStreamIsReportedWithItsReason) {
    server.enqueue(Reply::json(422, R"({"error":{"code":"invalid","message":"Say more"}})"));
    transport->send({"m1", "hi", false, {}});
    ASSERT_TRUE(until(1));
    EXPECT_EQ(events, (std::vector<AssistantEvent>{E::Failed{"m1", "Say more"}}));
}

TEST(AssistantTransportReason, NamesTheFailureForPeople) {
    // The parameter is taken by value with its own type, so the exception pointer holds an
    // APIError or a runtime_error, as given.
    auto of = [](auto error) { return TandroAssistantTransport::reason(std::make_exception_ptr(error)); };
    EXPECT_EQ(of(APIError(APIError::server{500, APIError::Code("x"), "Service says no", {}, {}})),
              "Service says no");
    EXPECT_EQ(of(APIError(APIError::offline{})), "You\u2019re offline. It sends when you\u2019re back.");
    EXPECT_EQ(of(APIError(APIError::signedOut{})), "That didn\u2019t go through. Try again.");
    EXPECT_EQ(of(std::runtime_error("other")), "That didn\u2019t go through. Try again.");
}

TEST_F(AssistantTransportTest, StopEndsReadingAndStopsTheTurn) {
    auto gate = std::make_shared<Gate>();
    // "B" waits behind the gate until after both stops, so only its absence from the events shows
    // that reading ended.
    Reply reply = Reply::events({{start("t1", "c1") + text("t1", "A")}, {text("t1", "B"), {}, gate}});
    // The server keeps its side open, so the closure awaited at the end has to come from the
    // client.
    reply.holdOpen = true;
    server.enqueue(reply);
    server.setHandler([](const test::RecordedRequest&) { return Reply::json(200, R"({"stopped":true})"); });
    transport->send({"m1", "hi", false, {}});
    ASSERT_TRUE(until(2));
    transport->stop();
    transport->stop();
    gate->open();
    // Three requests: the ask and one stop for each call. The turn id outlives the first stop, so
    // the second names t1 too.
    ASSERT_TRUE(pump(world, [&] { return server.requestCount() >= 3; }));
    ASSERT_TRUE(pump(world, [&] { return stops().size() == 2; }));
    for (const auto& r : stops()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.body, R"({"turnId":"t1"})");
    }
    // Runs what is still queued before counting; a late "B" would make three events.
    world.runUntilIdle();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(pump(world, [&] { return server.peerClosures() >= 1; }));
}

TEST_F(AssistantTransportTest, StopBeforeAnyTurnSendsNothing) {
    server.enqueue(Reply::silent());
    transport->send({"m1", "hi", false, {}});
    ASSERT_TRUE(pump(world, [&] { return server.requestCount() >= 1; }));
    // No frame has named a turn yet, so there is nothing to tell the server; the open request is
    // dropped all the same.
    transport->stop();
    world.runUntilIdle();
    EXPECT_TRUE(pump(world, [&] { return server.peerClosures() >= 1; }));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(AssistantTransportTest, AnEarlierAnswerDeliversNothingAfterTheNextSend) {
    // The first answer's events reach the stream while the main queue is held, then a new send comes. The
    // gate keeps them back until the queue is held, so that none is read before.
    auto gate = std::make_shared<Gate>();
    Reply first =
        Reply::events({{start("t1", "c1") + text("t1", "old") + text("t1", "older") + done("t1"), {}, gate}});
    first.holdOpen = true;
    server.enqueue(first);
    server.enqueue(Reply::events({{start("t2", "c1") + done("t2")}}));
    transport->send({"m1", "hi", false, {}});
    ASSERT_TRUE(pump(world, [&] { return server.requestCount() >= 1; }));
    world.holdMain(true);
    gate->open();
    // Once something waits here, the first answer's events are already past the network. Ending
    // the read would no longer hold them back, so they have to be dropped at delivery.
    ASSERT_TRUE(pump(world, [&] { return world.mainWaiting() > 0; }));
    transport->send({"m2", "again", false, {}});
    world.holdMain(false);
    ASSERT_TRUE(pump(world, [&] { return !events.empty() && events.back() == E(E::TurnEnded{"t2", ""}); }));
    // The second turn ends with empty text: "old" and "older" must not leak into it either.
    EXPECT_EQ(events, (std::vector<AssistantEvent>{E::TurnStarted{"t2"}, E::TurnEnded{"t2", ""}}));
}

TEST_F(AssistantTransportTest, ReleasingTheTransportEndsTheAnswer) {
    auto gate = std::make_shared<Gate>();
    server.enqueue(Reply::events({{start("t1", "c1")}, {text("t1", "B"), {}, gate}}));
    transport->send({"m1", "hi", false, {}});
    ASSERT_TRUE(until(1));
    // Drops the fixture's reference while the stream is open. If the reading kept the transport
    // alive, "B" would arrive as a second event.
    transport.reset();
    gate->open();
    ASSERT_TRUE(pump(world, [&] { return server.requestCount() >= 1; }));
    // An event that must not come can't be waited for, so the world gets a fixed number of rounds
    // in which it could show up.
    for (int i = 0; i < 50; ++i) {
        world.runUntilIdle();
    }
    EXPECT_EQ(events, (std::vector<AssistantEvent>{E::TurnStarted{"t1"}}));
}

TEST_F(AssistantTransportTest, WithoutAHandlerTheStateStillMoves) {
    transport->setOnEvent({});
    // The two frames name different conversations; the later one wins, so waiting for "c8" shows
    // that both were handled.
    server.enqueue(Reply::events({{asked("t1", "c7") + start("t1", "c8")}}, false));
    transport->send({"m1", "hi", false, {}});
    ASSERT_TRUE(pump(world, [&] { return transport->conversationId() == "c8"; }));
    server.setHandler([](const test::RecordedRequest&) { return Reply::json(200, R"({"stopped":true})"); });
    transport->stop();
    ASSERT_TRUE(pump(world, [&] { return server.requestCount() >= 2; }));
    // The turn id was recorded with no handler set, or this stop would have had nothing to send.
    EXPECT_EQ(server.requests().at(1).body, R"({"turnId":"t1"})");
}

} // namespace
} // namespace tandro

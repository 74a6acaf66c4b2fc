/*
 * Runs the API client with its curl transport against a server on the loopback address, so what is
 * checked is what actually arrives: target, headers, body and number of requests. Tests queue
 * replies, run a call to its end on the pool, then compare the server's record with the pauses the
 * client asked for. Together these two show whether a call was repeated, and by whom. Event
 * streams are tested the same way, including how they resume, end and fail.
 */
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/test_world.hpp"
#include "tests/api/client/client_test_helpers.hpp"
#include "tests/api/client/test_endpoints.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace testing_api;
using namespace client_test;
using test::LoopbackServer;
using test::Reply;

// The whole client against a real server on 127.0.0.1. Pauses are recorded and skipped.
struct LoopbackClient : ::testing::Test {
    LoopbackServer server;
    // Shared with the client, so a test can see whether a call has cleared the session.
    std::shared_ptr<MemoryTokenStore> tokens = std::make_shared<MemoryTokenStore>(session, "dev-1");
    std::mutex pausesMutex;
    std::vector<double> pauses;
    // The server is declared earlier because its URL is needed here. Jitter is fixed at zero,
    // which makes the recorded pauses exact: 0.5 and then 1.0.
    APIClient client{APIClient::Configuration(server.url() + "/edge/", "KorvanelApp/1.0 (Linux 6.1; PC)"),
                     tokens,
                     makeCurlTransport(),
                     [this](double s) {
                         // The client asks for pauses while running on the pool, hence the lock.
                         // The task returned finishes at once, so no test waits for real.
                         std::lock_guard lock(pausesMutex);
                         pauses.push_back(s);
                         return noPause();
                     },
                     [](double) { return 0.0; },
                     [] {
                         return std::vector<std::string>{"fr-FR", "EN-US"};
                     }};

    template <class T> T wait(rt::Task<T> task) { return rt::test::syncWait(rt::pool(), std::move(task)); }
    template <class T> APIError failure(rt::Task<T> task) {
        try {
            wait(std::move(task));
        } catch (const APIError& e) {
            return e;
        }
        // A call that succeeds is marked as a test failure here, and the value returned only
        // serves to end the function. Exceptions of other types are not caught and reach the test.
        ADD_FAILURE() << "no APIError";
        return APIError(APIError::unreadable{"none"});
    }
    std::vector<double> recordedPauses() {
        std::lock_guard lock(pausesMutex);
        return pauses;
    }
};

TEST_F(LoopbackClient, SendsTheRequestAsBuilt) {
    server.enqueue(Reply::json(201, R"({"ok":"made"})"));
    client.setOrgId("org-1");
    EXPECT_EQ(wait(client.send<PayNote>(Note{"caf\xC3\xA9"})).ok, "made");
    auto r = server.requests().at(0);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/edge/api/m/v1/pay");
    EXPECT_EQ(r.body, "{\"text\":\"caf\xC3\xA9\"}");
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("User-Agent"), "KorvanelApp/1.0 (Linux 6.1; PC)");
    EXPECT_EQ(r.header("Accept-Language"), "fr-FR, EN-US;q=0.9");
    EXPECT_EQ(r.header("X-Korvanel-Device"), "dev-1");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Idempotency-Key")->size(), 36u);
    // libcurl can add an Expect header to a POST by itself; the request must go out without it.
    EXPECT_FALSE(r.hasHeader("Expect"));
}

TEST_F(LoopbackClient, PathAndQueryReachTheServerUnchanged) {
    server.enqueue(Reply::json(200, R"({"ok":"1"})"));
    // An id of ".." is sent as %2E%2E, because a plain one could be resolved as a step up and
    // change the path. The list gives one a= for each element, and the empty third field adds
    // nothing to the query.
    wait(client.send<GetThing>({.query = Filter{true, {1, 2}, {}}, .path = {{"id", ".."}}}));
    EXPECT_EQ(server.requests().at(0).target, "/edge/api/m/v1/things/%2E%2E?a=1&a=2&b=true");
    EXPECT_EQ(server.requests().at(0).method, "GET");
    EXPECT_TRUE(server.requests().at(0).body.empty());
}

TEST_F(LoopbackClient, RedirectsAreAnswersNotDetours) {
    // Following the Location would produce a second request. The 307 must instead come back as a
    // server error, with a message made from the status since the body is empty.
    server.enqueue(Reply{.status = 307, .headers = {{"Location", "/elsewhere"}}});
    EXPECT_EQ(failure(client.send<GetThing>({.path = {{"id", "1"}}})),
              APIError(APIError::server{307, APIError::Code("failed"), "temporary redirect", {}, {}}));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(LoopbackClient, RetriesAServerErrorWithTheSameKey) {
    server.enqueue(Reply::json(503, ""));
    server.enqueue(Reply::json(200, R"({"ok":"2nd"})"));
    EXPECT_EQ(wait(client.send<PayNote>(Note{"x"})).ok, "2nd");
    auto r = server.requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].header("Idempotency-Key"), r[1].header("Idempotency-Key"));
    EXPECT_EQ(recordedPauses(), std::vector<double>{0.5});
}

TEST_F(LoopbackClient, ARequestThatIsNotRepeatedReachesTheServerAtMostOnce) {
    // The first call leaves a kept-alive connection; the server drops the next one after reading it.
    server.enqueue(Reply::json(200, R"({"ok":"me"})"));
    server.enqueue(Reply::dropped());
    server.enqueue(Reply::json(201, R"({"ok":"2nd"})"));
    EXPECT_EQ(wait(client.send<GetThing>({.path = {{"id", "me"}}})).ok, "me");
    // PostNote carries no idempotency key, so a repeat could create the note twice. libcurl may
    // resend by itself when a reused connection dies, which the client would not see; the count of
    // two requests rules that out as well. The third reply is there to be left over.
    EXPECT_EQ(failure(client.send<PostNote>(Note{"x"})), APIError(APIError::offline{}));
    auto r = server.requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].method, "POST");
    EXPECT_FALSE(r[1].hasHeader("Idempotency-Key"));
    EXPECT_TRUE(recordedPauses().empty());
}

TEST_F(LoopbackClient, ADroppedConnectionIsRetriedByTheClientsOwnRules) {
    server.enqueue(Reply::json(200, R"({"ok":"me"})"));
    server.enqueue(Reply::dropped());
    server.enqueue(Reply::json(200, R"({"ok":"again"})"));
    EXPECT_EQ(wait(client.send<GetThing>({.path = {{"id", "me"}}})).ok, "me");
    EXPECT_EQ(wait(client.send<GetThing>({.path = {{"id", "1"}}})).ok, "again");
    EXPECT_EQ(server.requestCount(), 3u);
    EXPECT_EQ(recordedPauses(), std::vector<double>{0.5});

    // Every attempt dropped: three attempts in all, two pauses between them.
    server.setHandler([](const test::RecordedRequest&) { return Reply::dropped(); });
    // Three earlier requests and three attempts make six. The first 0.5 in the list is from the
    // call before; this one starts its pauses afresh with 0.5 and 1.0.
    EXPECT_EQ(failure(client.send<GetThing>({.path = {{"id", "1"}}})), APIError(APIError::offline{}));
    EXPECT_EQ(server.requestCount(), 6u);
    EXPECT_EQ(recordedPauses(), (std::vector<double>{0.5, 0.5, 1.0}));
}

TEST_F(LoopbackClient, StreamOfThreeFramesThenClose) {
    // The second event ends its lines with CRLF and the third is cut in the middle of a key, with
    // a delay between the parts, so the parser must accept both line endings and join separate
    // reads.
    server.enqueue(
        Reply::events({{"data: {\"text\":\"a\"}\n\n"},
                       {"data: {\"text\":\"b\"}\r\n\r\ndata: {\"te", std::chrono::milliseconds(10)},
                       {"xt\":\"c\"}\n\n"}}));
    auto got = wait(collect(client.events<WatchEvents>()));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].data.text, "c");
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].header("Accept"), "text/event-stream");
    EXPECT_TRUE(recordedPauses().empty());
}

TEST_F(LoopbackClient, DroppedStreamsReconnectThenFail) {
    // Each reconnect names the last id received: 3 after the first cut, 5 after the second. The
    // third connection brings no event and the stream gives up. Events received in between do not
    // reset the pauses, which still grow from 0.5 to 1.0.
    server.enqueue(Reply::events({{frames(1, 3)}}, /*cut=*/true));
    server.enqueue(Reply::events({{frames(4, 5)}}, /*cut=*/true));
    server.enqueue(Reply::events({{""}}, /*cut=*/true));
    auto stream = client.events<WatchEvents>();
    EXPECT_EQ(failure(collect(stream)), APIError(APIError::offline{}));
    EXPECT_EQ(recordedPauses(), (std::vector<double>{0.5, 1.0}));
    auto r = server.requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FALSE(r[0].hasHeader("Last-Event-ID"));
    EXPECT_EQ(r[1].header("Last-Event-ID"), "3");
    EXPECT_EQ(r[2].header("Last-Event-ID"), "5");
    EXPECT_EQ(stream->lastEventId(), "5");
}

TEST_F(LoopbackClient, StreamErrorsAndSignOut) {
    // A refusal when the stream is opened ends it at once: one request and no reconnect, unlike a
    // connection cut midway.
    server.enqueue(Reply::json(503, R"({"error":{"code":"failed","message":"Busy"}})"));
    EXPECT_EQ(failure(collect(client.events<WatchEvents>())),
              APIError(APIError::server{503, APIError::Code("failed"), "Busy", {}, {}}));
    EXPECT_EQ(server.requestCount(), 1u);

    int signedOut = 0;
    client.setOnSignedOut([&] { ++signedOut; });
    server.enqueue(Reply::json(401, ""));
    EXPECT_EQ(failure(collect(client.events<WatchEvents>())), APIError(APIError::signedOut{}));
    EXPECT_EQ(signedOut, 1);
    EXPECT_FALSE(tokens->load());
}

TEST_F(LoopbackClient, NonJsonDataArrivesAsAString) {
    server.enqueue(Reply::events({{"data: hello there\n\ndata: 42\n\n"}}));
    auto got = wait(collect(client.events<RawEvents>()));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data, json::Value("hello there"));
    EXPECT_EQ(got[1].data, json::Value(42));
}

TEST_F(LoopbackClient, AConsumerThatStopsEndsTheConnection) {
    Reply reply = Reply::events({{frames(1, 1)}});
    // The server keeps the connection open after its one event, so a closure it counts can only
    // have come from the client.
    reply.holdOpen = true;
    server.enqueue(reply);
    auto stream = client.events<WatchEvents>();
    EXPECT_EQ(wait(first(stream))->data.text, "n1");
    EXPECT_EQ(server.peerClosures(), 0u);
    // Drops the last reference, as the copy given to first() went with its finished task. That
    // alone must close the connection; the server notices it on its own time, hence the wait.
    stream.reset();
    EXPECT_TRUE(server.waitForPeerClosures(1));
    EXPECT_EQ(server.requestCount(), 1u);
}

} // namespace
} // namespace tandro

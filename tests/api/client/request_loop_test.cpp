/*
 * Runs whole calls through the client's retry loop, with a scripted transport in place of the
 * network and a simulated clock in place of real time. Steps put in the queue answer the attempts
 * one after another. The list of pauses shows how long the loop waited between them, and the
 * request count shows how often it tried. The tests cover which failures are repeated, what a 401
 * does to the session, and how deadlines and cancellation end a call.
 */
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "tests/api/client/client_test_helpers.hpp"
#include "tests/api/client/test_endpoints.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace testing_api;
using namespace client_test;
using Step = FakeHttpTransport::Step;

struct LoopTest : FakeServiceTest {
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    // Declared after the sink because it is built from it.
    log::ScopedSink scopedSink{sink};

    rt::Task<Pong> get() { return client.send<GetThing>({.path = {{"id", "7"}}}); }
    // Without a key this post is not repeatable. Passing one makes it so, which several tests use
    // to compare the two.
    rt::Task<Pong> post(std::optional<std::string> key = {}) {
        return client.send<PostNote>(Note{"hi"}, {.idempotencyKey = std::move(key)});
    }
};

// Builds the expected server error. The retry value is the number of seconds the server asked for,
// empty if it named none.
APIError server(std::int64_t status, std::string code, std::string message,
                std::optional<std::int64_t> retry = {}) {
    return APIError(APIError::server{status, APIError::Code(std::move(code)), std::move(message), retry, {}});
}

TEST_F(LoopTest, SendDecodesAndBuildsTheRequest) {
    transport->enqueue(Step::json(200, R"({"ok":"yes","extra":1})"));
    auto pong =
        world.run(client.send<GetThing>({.query = Filter{true, {1, 2}, {}}, .path = {{"id", "a/b"}}}));
    EXPECT_EQ(pong, Pong{"yes"});
    auto r = transport->requests().at(0);
    // The list {1, 2} becomes a repeated name, the unset filter member adds nothing, and the slash
    // in the id is encoded.
    EXPECT_EQ(r.url, "https://api.example.com/api/m/v1/things/a%2Fb?a=1&a=2&b=true");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
    EXPECT_TRUE(pauses.empty());
}

TEST_F(LoopTest, OfflineGetIsRetriedButAKeylessPostIsNot) {
    transport->enqueue(Step::fail(URLError::notConnectedToInternet));
    transport->enqueue(Step::json(200, R"({"ok":"1"})"));
    EXPECT_EQ(world.run(get()).ok, "1");
    EXPECT_EQ(transport->requestCount(), 2u);
    EXPECT_EQ(pauses, std::vector<double>{0.5});

    pauses.clear();
    // After a lost connection the client cannot know whether a post took effect, so without a key
    // it must not be sent again.
    transport->enqueue(Step::fail(URLError::notConnectedToInternet));
    EXPECT_EQ(apiFailure(post()), APIError(APIError::offline{}));
    EXPECT_EQ(transport->requestCount(), 3u);
    EXPECT_TRUE(pauses.empty());
}

TEST_F(LoopTest, OfflineThreeTimesEndsOffline) {
    for (int i = 0; i < 3; ++i) {
        transport->enqueue(Step::fail(URLError::networkConnectionLost));
    }
    EXPECT_EQ(apiFailure(get()), APIError(APIError::offline{}));
    // Three attempts have only two pauses between them, the second twice as long, and the last
    // failure is returned without waiting.
    EXPECT_EQ(pauses, (std::vector<double>{0.5, 1.0}));
}

TEST_F(LoopTest, ServerErrorsOnAnIdempotentPostKeepOneKey) {
    transport->enqueue(Step::json(503, ""));
    transport->enqueue(Step::json(503, ""));
    transport->enqueue(Step::json(200, R"({"ok":"paid"})"));
    EXPECT_EQ(world.run(client.send<PayNote>(Note{"x"})).ok, "paid");
    // After a 503 each wait is 0.125 longer than the 0.5 and 1.0 seen when offline.
    EXPECT_EQ(pauses, (std::vector<double>{0.625, 1.125}));
    auto requests = transport->requests();
    ASSERT_EQ(requests.size(), 3u);
    auto key = requests[0].header("Idempotency-Key");
    ASSERT_TRUE(key);
    for (const auto& r : requests) {
        // The key is chosen once per call and not once per attempt. With a new key each time, the
        // server could not tell a repeat from a second payment.
        EXPECT_EQ(r.header("Idempotency-Key"), key);
        EXPECT_EQ(r.body, R"({"text":"x"})");
    }
    // The next call gets another key.
    transport->enqueue(Step::json(200, R"({"ok":"again"})"));
    world.run(client.send<PayNote>(Note{"x"}));
    EXPECT_NE(transport->requests().back().header("Idempotency-Key"), key);
}

TEST_F(LoopTest, KeylessPostFailsAtOnceOnA503) {
    transport->enqueue(Step::json(503, "<html>"));
    // The body is not the JSON error form, so the code and message are made from the status.
    EXPECT_EQ(apiFailure(post()), server(503, "failed", "service unavailable"));
    EXPECT_EQ(transport->requestCount(), 1u);
    // With a key of its own it is repeatable.
    transport->enqueue(Step::json(503, ""));
    transport->enqueue(Step::json(200, R"({"ok":"k"})"));
    EXPECT_EQ(world.run(post("mine")).ok, "k");
}

TEST_F(LoopTest, TooManyRequests) {
    transport->enqueue(Step::json(429, "", {{"Retry-After", "2"}}));
    transport->enqueue(Step::json(200, R"({"ok":"after 2"})"));
    // A 429 is repeated even for a post without a key, unlike a 503, and the server's Retry-After
    // replaces the usual pause.
    EXPECT_EQ(world.run(post()).ok, "after 2");
    EXPECT_EQ(pauses, std::vector<double>{2.0});

    pauses.clear();
    transport->enqueue(Step::json(429, "", {{"Retry-After", "20"}}));
    // Twenty seconds is more than the client is willing to wait, so the call fails at once and
    // passes the number on to the caller.
    EXPECT_EQ(apiFailure(post()), server(429, "rate_limited", "too many requests", 20));
    EXPECT_TRUE(pauses.empty());

    for (int i = 0; i < 3; ++i) {
        transport->enqueue(Step::json(429, ""));
    }
    EXPECT_EQ(apiFailure(post()), server(429, "rate_limited", "too many requests"));
    // Without a Retry-After the usual pauses apply, and the third refusal ends the call.
    EXPECT_EQ(pauses, (std::vector<double>{0.5, 1.0}));
}

TEST_F(LoopTest, RefusedSessionSignsOutOnce) {
    int signedOut = 0;
    client.setOnSignedOut([&] { ++signedOut; });
    transport->enqueue(Step::json(401, R"({"error":{"code":"session_expired","message":"Gone"}})"));
    // With a session, the server's own code and message are replaced by the signed-out error.
    EXPECT_EQ(apiFailure(get()), APIError(APIError::signedOut{}));
    EXPECT_EQ(signedOut, 1);
    EXPECT_FALSE(tokens->load());
    EXPECT_EQ(transport->requestCount(), 1u);

    // A public call that gets 401 neither signs out nor retries.
    tokens->save(session);
    transport->enqueue(Step::json(401, ""));
    EXPECT_EQ(apiFailure(client.send<PublicPing>()), server(401, "unauthorized", "unauthorized"));
    EXPECT_EQ(signedOut, 1);
    EXPECT_TRUE(tokens->load());
}

TEST_F(LoopTest, LateRefusalSparesANewerSession) {
    int signedOut = 0;
    client.setOnSignedOut([&] { ++signedOut; });
    transport->enqueue(Step::json(401, "").after(1.0));
    auto call = rt::spawn(world.main(), get());
    // Runs until the first request is out with the old token and only its delayed answer is
    // awaited.
    world.runUntilIdle();
    // A new sign-in while the old request is still out.
    const StoredSession newer{"tok-2", "s2", "2031-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", false};
    tokens->save(newer);
    world.advance(rt::secs(1.0));
    world.runUntilIdle();
    ASSERT_TRUE(call.done());
    // The refusal was for tok-1, so it must neither clear tok-2 nor announce a sign-out.
    EXPECT_EQ(tokens->load(), newer);
    EXPECT_EQ(signedOut, 0);
}

TEST_F(LoopTest, ConcurrentRefusalsSignOutOnce) {
    int signedOut = 0;
    client.setOnSignedOut([&] { ++signedOut; });
    // The delay makes sure that all four requests are out before the first refusal arrives.
    transport->setHandler([](const HttpRequest&) { return Step::json(401, "").after(0.5); });
    std::vector<rt::TaskHandle<Pong>> calls;
    for (int i = 0; i < 4; ++i) {
        calls.push_back(rt::spawn(world.main(), get()));
    }
    world.advance(rt::secs(1.0));
    world.runUntilIdle();
    for (auto& c : calls) {
        EXPECT_TRUE(c.done());
    }
    // The first refusal clears the session, and the other three then find nothing left to sign
    // out.
    EXPECT_EQ(signedOut, 1);
    EXPECT_FALSE(tokens->load());
}

TEST_F(LoopTest, RegisterRefusal) {
    std::vector<std::string> refused;
    int signedOut = 0;
    client.setOnRegisterRefused([&](APIClient::Code code) { refused.push_back(code.rawValue); });
    client.setOnSignedOut([&] { ++signedOut; });
    client.setRegister(RegisterCredentials{"reg", "op"});
    // The register credentials are used only when no session is stored.
    tokens->clear();
    const std::string body = R"({"error":{"code":"operator_required","message":"Sign in"}})";
    transport->enqueue(Step::json(401, body));
    EXPECT_EQ(apiFailure(post()), server(401, "operator_required", "Sign in"));
    // The callback gets the code in addition to the error that the caller receives.
    EXPECT_EQ(refused, std::vector<std::string>{"operator_required"});

    // Another code is not reported.
    transport->enqueue(Step::json(401, R"({"error":{"code":"forbidden","message":"No"}})"));
    EXPECT_EQ(apiFailure(post()), server(401, "forbidden", "No"));
    EXPECT_EQ(refused.size(), 1u);

    // With a session the same answer signs out instead.
    tokens->save(session);
    transport->enqueue(Step::json(401, body));
    EXPECT_EQ(apiFailure(post()), APIError(APIError::signedOut{}));
    EXPECT_EQ(refused.size(), 1u);
    EXPECT_EQ(signedOut, 1);
}

TEST_F(LoopTest, NoContentAnswers) {
    transport->enqueue(Step::respond(204));
    // A raw call returns the body undecoded, so an empty answer is a valid result.
    EXPECT_EQ(world.run(client.raw<PostNote>(Note{"n"})), "");
    transport->enqueue(Step::respond(204));
    // The same answer to a typed call has nothing to build a Pong from, so it is an error that
    // names the endpoint and is also logged.
    auto e = apiFailure(post());
    ASSERT_TRUE(e.is<APIError::unreadable>());
    EXPECT_TRUE(e.as<APIError::unreadable>().text.starts_with("postNote: "));
    EXPECT_TRUE(sink->contains("postNote: answer didn't match the contract: "));
}

TEST_F(LoopTest, AnswerMissingARequiredField) {
    transport->enqueue(Step::json(200, R"({"nope":1})"));
    auto e = apiFailure(get());
    ASSERT_TRUE(e.is<APIError::unreadable>());
    EXPECT_TRUE(e.as<APIError::unreadable>().text.starts_with("getThing: ")) << e.what();
}

TEST_F(LoopTest, DeadlinePerAttempt) {
    transport->enqueue(Step::json(200, R"({"ok":"slow upload"})").after(100));
    // The upload may take 100 seconds, while the plain call below is cut off at 45.
    EXPECT_EQ(world.run(client.upload<SendFile>("bytes", "image/png")).ok, "slow upload");
    auto r = transport->requests().back();
    EXPECT_EQ(r.body, "bytes");
    EXPECT_EQ(r.header("Content-Type"), "image/png");

    transport->enqueue(Step::json(200, R"({"ok":"late"})").after(50));
    transport->enqueue(Step::json(200, R"({"ok":"never asked"})"));
    auto start = world.now();
    EXPECT_EQ(apiFailure(get()), APIError(APIError::timedOut{}));
    EXPECT_EQ(world.now() - start, rt::secs(45));
    // One request for the upload and one for the get: a timeout is not repeated, and the second
    // queued answer is never used.
    EXPECT_EQ(transport->requestCount(), 2u);
    // The load that timed out was aborted and not left running in the transport.
    EXPECT_EQ(transport->active(), 0);
}

// sleepFor gives false when it is cut short, and the flag records this. The flag has to outlive
// the coroutine, which keeps only a pointer to it.
rt::Task<int> valueAfter(double seconds, int value, bool* cutShort) {
    *cutShort = !co_await rt::sleepFor(rt::secs(seconds));
    co_return value;
}

rt::Task<void> failAfter(double seconds) {
    (void)co_await rt::sleepFor(rt::secs(seconds));
    throw APIError(APIError::offline{});
}

TEST_F(LoopTest, DeadlineAroundAnyOperation) {
    bool cutShort = false;
    auto start = world.now();
    EXPECT_EQ(world.run(APIClient::withDeadline(5.0, valueAfter(4.0, 7, &cutShort))), 7);
    EXPECT_FALSE(cutShort);
    // The result comes after 4 seconds, without waiting for the rest of the deadline.
    EXPECT_EQ(world.now() - start, rt::secs(4));

    start = world.now();
    EXPECT_EQ(apiFailure(APIClient::withDeadline(5.0, valueAfter(50.0, 7, &cutShort))),
              APIError(APIError::timedOut{}));
    // When the deadline wins, the operation is cancelled and has run on to its end before the
    // error is returned.
    EXPECT_TRUE(cutShort);
    EXPECT_EQ(world.now() - start, rt::secs(5));

    // An error raised within the deadline passes through unchanged and does not become a timeout.
    EXPECT_EQ(apiFailure(APIClient::withDeadline(5.0, failAfter(1.0))), APIError(APIError::offline{}));
}

TEST_F(LoopTest, CancelledDuringAPause) {
    transport->enqueue(Step::fail(URLError::notConnectedToInternet));
    transport->enqueue(Step::json(200, R"({"ok":"too late"})"));
    auto call = rt::spawn(world.main(), get());
    world.runUntilIdle();
    // Confirms that the first attempt has failed and that the call is now waiting, so the cancel
    // falls inside the pause.
    ASSERT_EQ(pauses, std::vector<double>{0.5});
    call.cancel();
    world.runUntilIdle();
    ASSERT_TRUE(call.done());
    // Joining a cancelled call throws rt::Cancelled and not an APIError, so it cannot be mistaken
    // for a failed request.
    EXPECT_THROW(
        world.run([](rt::TaskHandle<Pong> h) -> rt::Task<Pong> { co_return co_await h.join(); }(call)),
        rt::Cancelled);
    // The second queued answer was never asked for: the pause did not run out into another
    // attempt.
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(LoopTest, CancelledDuringALoadAbortsIt) {
    transport->enqueue(Step::never());
    auto call = rt::spawn(world.main(), get());
    world.runUntilIdle();
    // The step never answers, so the load is still open when the cancel comes.
    EXPECT_EQ(transport->active(), 1);
    call.cancel();
    world.runUntilIdle();
    ASSERT_TRUE(call.done());
    // Cancelling the call must also end the load in the transport, which would otherwise stay open
    // for good.
    EXPECT_EQ(transport->active(), 0);
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(LoopTest, AnAnswerWithoutAnHttpStatus) {
    transport->enqueue(Step::respond(0, "garbage"));
    // A status of 0 means the reply was not HTTP. It counts as a transport error and is not
    // repeated.
    EXPECT_EQ(apiFailure(get()), APIError(APIError::transport{"not an HTTP answer"}));
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(LoopTest, RequestBuildingErrorsSendNothing) {
    // The path needs an id and none is given, so the call fails before anything reaches the
    // transport.
    EXPECT_EQ(apiFailure(client.send<GetThing>()), APIError(APIError::missingPathParameter{"id"}));
    // The line break in the content type would start a header of its own, so the request is
    // refused.
    EXPECT_EQ(apiFailure(client.upload<SendFile>("x", "text/plain\r\nX: 1")),
              APIError(APIError::unreadable{"bad Content-Type header for sendFile"}));
    EXPECT_EQ(transport->requestCount(), 0u);
}

} // namespace
} // namespace tandro

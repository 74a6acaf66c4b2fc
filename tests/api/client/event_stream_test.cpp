/*
 * Runs event streams from APIClient over a fake transport whose queued steps deliver chunks, cut
 * the connection, fail or hang. A stream sends nothing until it is consumed. It then decodes
 * frames into elements, reconnects after a drop with the last event id it saw, and ends with an
 * APIError once it gives up. Time belongs to the test world, so reconnect waits take no real time,
 * and the tests read their lengths from pauses.
 */
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "tests/api/client/client_test_helpers.hpp"
#include "tests/api/client/test_endpoints.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace testing_api;
using namespace client_test;
using Step = FakeHttpTransport::Step;

struct StreamTest : FakeServiceTest {

    // Drains the stream and gives the error that ended it; elements that came before the error are
    // not returned.
    template <class T> APIError failure(std::shared_ptr<EventStream<T>> stream) {
        return apiFailure(collect(stream));
    }
};

std::vector<std::string> texts(const std::vector<NoteEvent>& notes) {
    std::vector<std::string> out;
    for (const auto& n : notes) {
        out.push_back(n.data.text);
    }
    return out;
}

TEST_F(StreamTest, ThreeFramesThenTheServerCloses) {
    // The second event is split in the middle of its "text" key, and the third has no blank line
    // after it but still counts when the server closes.
    transport->enqueue(
        Step::events({"data: {\"text\":\"a\"}\n\n", "data: {\"te", "xt\":\"b\"}\n\ndata: {\"text\":\"c\"}"}));
    auto stream = client.events<WatchEvents>();
    EXPECT_EQ(transport->requestCount(), 0u); // nothing before the producer runs
    EXPECT_EQ(texts(world.run(collect(stream))), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(transport->requestCount(), 1u);
    auto r = transport->requests()[0];
    EXPECT_EQ(r.header("Accept"), "text/event-stream");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
    // The read timeout of a stream that sets none, in seconds; AskStream below overrides it with
    // 45.
    EXPECT_EQ(r.timeout, 300.0);
    EXPECT_FALSE(r.header("Last-Event-ID"));
    // A clean close is the end of the stream and not a drop, so no reconnect is tried.
    EXPECT_TRUE(pauses.empty());
}

TEST_F(StreamTest, DropsReconnectWithTheLastIdThenFail) {
    // The first connection delivers ids 1 to 3, so the second asks to go on from 3, and after 4
    // and 5 the third asks from 5. The third drop ends the stream.
    transport->enqueue(Step::events({frames(1, 3)}).cut(URLError::networkConnectionLost));
    transport->enqueue(Step::events({frames(4, 5)}).cut(URLError::networkConnectionLost));
    transport->enqueue(Step::events({frames(6, 6)}).cut(URLError::timedOut));
    auto stream = client.events<WatchEvents>();
    std::vector<NoteEvent> got;
    // The error is that of the last drop, a timeout, and not the lost connection of the first two.
    EXPECT_EQ(failure(stream), APIError(APIError::timedOut{}));
    // The wait doubles although events arrived in between: delivering elements does not start the
    // count of attempts afresh.
    EXPECT_EQ(pauses, (std::vector<double>{0.5, 1.0}));
    auto requests = transport->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].header("Last-Event-ID"));
    EXPECT_EQ(requests[1].header("Last-Event-ID"), "3");
    EXPECT_EQ(requests[2].header("Last-Event-ID"), "5");
    // Still updated by the last connection, so a caller can resume from here with a new stream.
    EXPECT_EQ(stream->lastEventId(), "6");
}

TEST_F(StreamTest, ElementsBeforeAFailureAreStillDelivered) {
    transport->enqueue(Step::events({frames(1, 2)}).cut(URLError::networkConnectionLost));
    // Two refusals after the first drop use up the three attempts, and the last one surfaces as
    // offline.
    transport->enqueue(Step::fail(URLError::cannotConnectToHost));
    transport->enqueue(Step::fail(URLError::cannotConnectToHost));
    auto stream = client.events<WatchEvents>();
    // Reads by hand because collect would throw at the end and lose the elements gathered before
    // the failure.
    auto out = world.run([](std::shared_ptr<EventStream<NoteEvent>> s) -> rt::Task<std::vector<std::string>> {
        std::vector<std::string> seen;
        try {
            while (true) {
                auto next = s->events().next();
                auto n = co_await std::move(next);
                if (!n) {
                    break;
                }
                seen.push_back(n->data.text);
            }
        } catch (const APIError& e) {
            seen.push_back(e.what());
        }
        co_return seen;
    }(stream));
    EXPECT_EQ(out, (std::vector<std::string>{"n1", "n2", "offline"}));
}

TEST_F(StreamTest, ResumesFromAGivenIdAndKeepsTheKey) {
    // Fails before any event arrives, so the second request must repeat the caller's id 7
    // unchanged.
    transport->enqueue(Step::fail(URLError::networkConnectionLost));
    transport->enqueue(Step::events({frames(8, 8)}));
    auto stream = client.events<AskStream>({.lastEventId = "7", .readTimeout = 45.0});
    EXPECT_EQ(texts(world.run(collect(stream))), std::vector<std::string>{"n8"});
    auto requests = transport->requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.header("Last-Event-ID"), "7");
        EXPECT_EQ(r.timeout, 45.0);
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.body, "{}");
        EXPECT_EQ(r.header("Content-Type"), "application/json");
    }
    // One key serves every attempt, which lets a server recognise the repeated POST. Its presence
    // is asserted first, because two absent headers would also compare equal.
    ASSERT_TRUE(requests[0].header("Idempotency-Key"));
    EXPECT_EQ(requests[0].header("Idempotency-Key"), requests[1].header("Idempotency-Key"));
}

TEST_F(StreamTest, AnUnsafeResumeIdIsNotSent) {
    // The lone carriage return does not end the id line here, so it becomes part of the id.
    transport->enqueue(
        Step::events({"id: x\rEvil: 1\ndata: {\"text\":\"a\"}\n\n"}).cut(URLError::networkConnectionLost));
    transport->enqueue(Step::events({}));
    auto stream = client.events<WatchEvents>();
    EXPECT_EQ(world.run(collect(stream)).size(), 1u);
    EXPECT_EQ(stream->lastEventId(), "x\rEvil: 1");
    // The id is kept for the caller, but the reconnect goes out without the header, since a
    // carriage return cannot stand in a header value.
    EXPECT_FALSE(transport->requests().at(1).header("Last-Event-ID"));
}

TEST_F(StreamTest, ErrorStatusesAreNotRetried) {
    // A 503 may be repeated for an ordinary call, but a stream reconnects after lost connections
    // and not after an error status.
    transport->enqueue(Step::json(503, R"({"error":{"code":"failed","message":"Busy"}})"));
    EXPECT_EQ(failure(client.events<WatchEvents>()),
              APIError(APIError::server{503, APIError::Code("failed"), "Busy", {}, {}}));
    EXPECT_EQ(transport->requestCount(), 1u);
    transport->enqueue(Step::json(501, ""));
    EXPECT_EQ(failure(client.events<WatchEvents>()), APIError(APIError::notAvailable{}));
}

TEST_F(StreamTest, AnAnswerWithoutAnHttpStatus) {
    // Status 0 stands for an answer that has none; it must become an error and not an empty
    // stream.
    transport->enqueue(Step::respond(0));
    EXPECT_EQ(failure(client.events<WatchEvents>()), APIError(APIError::transport{"not an HTTP answer"}));
}

TEST_F(StreamTest, ARefusedSessionSignsOut) {
    int signedOut = 0;
    client.setOnSignedOut([&] { ++signedOut; });
    // One 401 is enough: the handler runs once, the stored tokens are gone, and the caller sees
    // signedOut in place of the server error.
    transport->enqueue(Step::json(401, ""));
    EXPECT_EQ(failure(client.events<WatchEvents>()), APIError(APIError::signedOut{}));
    EXPECT_EQ(signedOut, 1);
    EXPECT_FALSE(tokens->load());
}

TEST_F(StreamTest, WhatTheElementDecoderSees) {
    // Data that parses as JSON reaches the decoder as that value, so 42 is a number. Data that
    // does not, such as "{broken", arrives as a plain string. A frame without an event line is
    // named "message".
    transport->enqueue(
        Step::events({"event: delta\ndata: {\"b\":1}\n\n", "data: 42\n\n", "data: plain words\n\n",
                      "event: x\ndata: \"q\"\n\n", "data: {broken\n\n"}));
    auto seen = world.run(collect(client.events<RawEvents>()));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], (Seen{"delta", json::Value(json::Object{{"b", json::Value(1)}})}));
    EXPECT_EQ(seen[1], (Seen{"message", json::Value(42)}));
    EXPECT_EQ(seen[2], (Seen{"message", json::Value("plain words")}));
    EXPECT_EQ(seen[3], (Seen{"x", json::Value("q")}));
    EXPECT_EQ(seen[4], (Seen{"message", json::Value("{broken")}));
    // The quote in the event name is escaped, while data that is valid JSON is put in as it is:
    // 1.5 stays a number.
    EXPECT_EQ(APIClient::frameJSON(SSEFrame{std::nullopt, "e\"v", "1.5"}), R"({"event":"e\"v","data":1.5})");
}

TEST_F(StreamTest, DataAtTheNestingLimitIsDecodedBeyondItIsAString) {
    // Depth 2 would give "[[]]", so the string opens and closes as many arrays as asked.
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    transport->enqueue(Step::events({"data: " + nested(512) + "\n\n", "data: " + nested(513) + "\n\n"}));
    auto seen = world.run(collect(client.events<RawEvents>()));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Seen{"message", json::Value::parse(nested(512))}));
    // One level past the limit the frame is not dropped; its data falls back to the raw text.
    EXPECT_EQ(seen[1], (Seen{"message", json::Value(nested(513))}));
}

TEST_F(StreamTest, FramesThatDoNotDecodeAreSkipped) {
    // The first frame has a number where text is expected and the second is not JSON. Neither ends
    // the stream, and the third still arrives.
    transport->enqueue(Step::events({"data: {\"text\":1}\n\ndata: nope\n\ndata: {\"text\":\"ok\"}\n\n"}));
    EXPECT_EQ(texts(world.run(collect(client.events<WatchEvents>()))), std::vector<std::string>{"ok"});
}

TEST_F(StreamTest, APlainJsonAnswerYieldsNothing) {
    // The body has no "data:" line, so it yields no frame; with status 200 that is an empty stream
    // and no error.
    transport->enqueue(Step::json(200, R"({"text":"not a stream"})"));
    EXPECT_TRUE(world.run(collect(client.events<WatchEvents>())).empty());
}

TEST_F(StreamTest, CancelledDuringTheReconnectWait) {
    transport->enqueue(Step::events({frames(1, 1)}).cut(URLError::networkConnectionLost));
    transport->enqueue(Step::events({frames(2, 2)}));
    auto stream = client.events<WatchEvents>();
    auto consumer = rt::spawn(world.main(), collect(stream));
    // Runs up to the reconnect wait: n1 is collected, the connection is cut, and the pause of 0.5
    // has begun.
    world.runUntilIdle();
    ASSERT_EQ(pauses, std::vector<double>{0.5});
    consumer.cancel();
    // Far past the pause of 0.5, so a wait that had survived the cancel would send the second
    // request now.
    world.advance(rt::secs(5));
    world.runUntilIdle();
    ASSERT_TRUE(consumer.done());
    auto got = world.run(joined(consumer));
    // Cancelling ends the stream without an error, and the consumer keeps what it already had.
    EXPECT_EQ(texts(got), std::vector<std::string>{"n1"});
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(StreamTest, AConsumerThatStopsCancelsTheProducer) {
    // The connection stays open after the first event, so something is left to be cancelled.
    transport->enqueue(Step::events({frames(1, 1)}).thenHang());
    auto stream = client.events<WatchEvents>();
    EXPECT_EQ(world.run(first(stream))->data.text, "n1");
    world.runUntilIdle();
    // Having stopped reading is not enough: the transfer goes on for as long as the stream object
    // is held.
    EXPECT_EQ(transport->active(), 1);
    stream.reset(); // the consumer lets go
    world.runUntilIdle();
    EXPECT_EQ(transport->active(), 0);
    EXPECT_EQ(transport->requestCount(), 1u);
}

struct Missing {
    using Body = NoBody;
    using Query = NoQuery;
    using Response = NoteEvent;
    // The path names :siteId, and the test below starts the stream without giving a value for it.
    static constexpr EndpointInfo info{"siteEvents", Method::get,   "sites/:siteId/events",
                                       {"siteId"},   Auth::session, true,
                                       false,        true,          true,
                                       false,        false,         200};
};

TEST_F(StreamTest, BuildingFailuresEndTheStream) {
    // The call to events does not throw; the missing parameter is reported when the stream is
    // consumed, and no request is sent.
    EXPECT_EQ(failure(client.events<Missing>()), APIError(APIError::missingPathParameter{"siteId"}));
    EXPECT_EQ(transport->requestCount(), 0u);
}

} // namespace
} // namespace tandro

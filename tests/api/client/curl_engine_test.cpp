/*
 * Sends real HTTP requests through CurlEngine to a loopback server and checks both ends: what the
 * callbacks deliver and what the server recorded. A Collector supplies the callbacks, stores what
 * they bring under a mutex, and lets the test thread block until the completion callback fulfils a
 * promise. The run helper joins starting and waiting for tests that need just the end result. The
 * streaming and abort tests hold on to the Collector instead, so that they can act while a
 * transfer is open.
 */
#include "api/client/curl_engine.hpp"

#include "api/client/url_error.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace tandro {
namespace {

using test::LoopbackServer;
using test::Reply;

// The code starts at 1 rather than 0, so a transfer whose completion never came cannot pass for a
// success.
struct Outcome {
    HttpResponseHead head;
    std::string body;
    std::vector<std::string> pieces;
    int code = 1;
};

// One Collector serves one transfer: its promise can be set once and its future taken once. The
// callbacks capture this, so the object must stay alive and at the same address until the
// completion callback has run.
class Collector {
public:
    CurlEngine::Handlers handlers() {
        return {[this](HttpResponseHead head) {
                    std::lock_guard lock(mutex_);
                    outcome_.head = std::move(head);
                    ++heads_;
                },
                [this](std::string_view piece) {
                    std::lock_guard lock(mutex_);
                    outcome_.body.append(piece);
                    // Kept beside the joined body so that a test can tell whether the bytes came
                    // in one delivery or in several.
                    outcome_.pieces.emplace_back(piece);
                    cv_.notify_all();
                },
                [this](int code) {
                    std::lock_guard lock(mutex_);
                    outcome_.code = code;
                    // Set while the mutex is held. wait() takes the same mutex after the future is
                    // ready, so it cannot copy the outcome until this callback has let go.
                    done_.set_value();
                }};
    }
    Outcome wait() {
        // A timeout marks the test as failed but does not stop it; the outcome is then returned as
        // it stands, with the code still 1.
        EXPECT_EQ(done_.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        std::lock_guard lock(mutex_);
        // Zero heads is allowed, since a transfer may fail before any answer arrives.
        EXPECT_LE(heads_, 1);
        return outcome_;
    }
    // Counts the bytes of all pieces so far, including those that came before this call. Returns
    // false if they do not add up within ten seconds.
    bool waitForBody(std::size_t bytes) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return outcome_.body.size() >= bytes; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    Outcome outcome_;
    int heads_ = 0;
    std::promise<void> done_;
};

// The Collector lives on this stack frame, which relies on wait() blocking until the completion
// callback has fired.
Outcome run(CurlEngine& engine, HttpRequest request) {
    Collector collector;
    engine.start(std::move(request), collector.handlers());
    return collector.wait();
}

HttpRequest request(const LoopbackServer& server, std::string method, std::string target) {
    HttpRequest r;
    r.method = std::move(method);
    // The target is appended untouched, so escapes and dot segments reach the engine exactly as
    // the test wrote them.
    r.url = server.url() + target;
    r.headers = {{"Accept", "application/json"}, {"User-Agent", "test/1"}};
    return r;
}

class CurlEngineTest : public ::testing::Test {
protected:
    // Declared before the engine and so destroyed after it: the engine shuts down while its peer
    // still exists.
    LoopbackServer server;
    CurlEngine engine;
};

TEST_F(CurlEngineTest, GetReturnsStatusHeadersAndBody) {
    server.enqueue(Reply::json(200, R"({"ok":true})", {{"X-One", "1"}}));
    auto out = run(engine, request(server, "GET", "/api/m/v1/ping?a=1&b=%2B"));
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.head.status, 200);
    // The server sent X-One; the lower-case lookup shows that header names are matched without
    // regard to case.
    EXPECT_EQ(out.head.header("x-one"), "1");
    EXPECT_EQ(out.body, R"({"ok":true})");

    auto recorded = server.requests().at(0);
    EXPECT_EQ(recorded.method, "GET");
    EXPECT_EQ(recorded.target, "/api/m/v1/ping?a=1&b=%2B");
    EXPECT_EQ(recorded.header("Accept"), "application/json");
    EXPECT_EQ(recorded.header("User-Agent"), "test/1");
    // The request must carry nothing the caller did not ask for: no content type without a body,
    // no offer of compression, no cookies.
    EXPECT_FALSE(recorded.hasHeader("Content-Type"));
    EXPECT_FALSE(recorded.hasHeader("Accept-Encoding"));
    EXPECT_FALSE(recorded.hasHeader("Cookie"));
    EXPECT_TRUE(recorded.body.empty());
}

TEST_F(CurlEngineTest, MethodsAndBodiesGoOutAsGiven) {
    struct Case {
        std::string method;
        std::optional<std::string> body;
    };
    for (const auto& c : std::vector<Case>{{"POST", std::string("{}")},
                                           {"PUT", std::string(R"({"a":1})")},
                                           {"PATCH", std::string(70000, 'x')},
                                           {"DELETE", std::nullopt},
                                           {"DELETE", std::string("{}")},
                                           {"GET", std::string(R"({"q":1})")},
                                           // On the handle the ones before used: nothing of theirs stays.
                                           {"GET", std::nullopt}}) {
        server.enqueue(Reply::json(200, "answer"));
        auto r = request(server, c.method, "/x");
        r.body = c.body;
        if (c.body) {
            r.headers.emplace_back("Content-Type", "application/json");
        }
        auto out = run(engine, r);
        EXPECT_EQ(out.code, 0) << c.method;
        // A DELETE still reads its answer's body.
        EXPECT_EQ(out.body, "answer") << c.method;
        // All cases share one server and its list of requests grows, so the current one is the
        // last.
        auto recorded = server.requests().back();
        EXPECT_EQ(recorded.method, c.method);
        EXPECT_EQ(recorded.body, c.body.value_or(""));
        // libcurl adds "Expect: 100-continue" to larger uploads by itself, which would make the
        // client wait for an interim answer.
        EXPECT_FALSE(recorded.hasHeader("Expect")) << c.method;
        EXPECT_EQ(recorded.hasHeader("Content-Type"), c.body.has_value()) << c.method;
    }
}

TEST_F(CurlEngineTest, PathIsSentAsBuiltAndRedirectsAreNotFollowed) {
    server.enqueue(Reply{.status = 302, .headers = {{"Location", "/elsewhere"}}, .body = "moved"});
    // libcurl removes dot segments from a path by default, so this target would arrive shortened
    // unless the engine turns that off.
    auto out = run(engine, request(server, "GET", "/api/m/v1/files/../%2E%2E/x"));
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.head.status, 302);
    // A count of one shows that /elsewhere was never fetched. The check is fatal because the next
    // line indexes the list.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/api/m/v1/files/../%2E%2E/x");
}

TEST_F(CurlEngineTest, StreamsChunksAsTheyArrive) {
    // The server holds the second event until this gate opens. The first event is nine bytes long,
    // "data: 1" and two newlines, which is the amount waited for below.
    auto gate = std::make_shared<test::Gate>();
    server.enqueue(Reply::events({{"data: 1\n\n"}, {"data: 2\n\n", {}, gate}}));
    Collector collector;
    engine.start(request(server, "GET", "/stream"), collector.handlers());
    // The first piece is delivered while the server still holds the second.
    ASSERT_TRUE(collector.waitForBody(9));
    gate->open();
    auto out = collector.wait();
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.head.header("Content-Type"), "text/event-stream");
    EXPECT_EQ(out.body, "data: 1\n\ndata: 2\n\n");
    // A lower bound, because the network may split the bytes into more pieces than the server
    // wrote.
    EXPECT_GE(out.pieces.size(), 2u);
}

TEST_F(CurlEngineTest, FailuresMapToUrlErrorCodes) {
    server.enqueue(Reply::events({{"data: 1\n\n"}}, /*cut=*/true));
    EXPECT_EQ(run(engine, request(server, "GET", "/cut")).code, URLError::networkConnectionLost);

    // An ordinary body that ends early must give the same code as an event stream that does.
    server.enqueue(Reply{.body = "short", .cut = true});
    EXPECT_EQ(run(engine, request(server, "GET", "/short")).code, URLError::networkConnectionLost);

    // A port nobody listens on.
    std::string closed;
    {
        // Exists just long enough to be given a port; its destruction leaves an address where
        // connecting is refused.
        LoopbackServer gone;
        closed = gone.url();
    }
    HttpRequest r;
    r.url = closed + "/x";
    EXPECT_EQ(run(engine, r).code, URLError::cannotConnectToHost);

    // Usual libcurl builds can speak ftp, so the engine has to rule the scheme out itself.
    r.url = "ftp://127.0.0.1/x";
    EXPECT_EQ(run(engine, r).code, URLError::unsupportedURL);
}

TEST_F(CurlEngineTest, RefusesHeaderValuesThatWouldSplitTheRequest) {
    // The explicit length of 3 keeps the NUL inside the string; built from the literal alone it
    // would end after "a".
    for (std::string bad : {std::string("a\r\nX-Evil: 1"), std::string("a\nb"), std::string("a\0b", 3)}) {
        auto r = request(server, "GET", "/x");
        r.headers.emplace_back("Authorization", bad);
        EXPECT_EQ(run(engine, r).code, URLError::badURL);
    }
    // Counted after all three values: each was refused before anything reached the server.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CurlEngineTest, AbortEndsAPendingTransfer) {
    server.enqueue(Reply::silent());
    Collector collector;
    auto id = engine.start(request(server, "GET", "/never"), collector.handlers());
    // Makes sure the abort meets a transfer in flight and not one that has yet to start.
    ASSERT_TRUE(server.waitForRequests(1));
    // The code given here is the one the completion callback receives.
    engine.abort(id, URLError::timedOut);
    EXPECT_EQ(collector.wait().code, URLError::timedOut);
    engine.abort(id); // already over: nothing happens
}

// A kept-alive connection that the server drops after reading the next request: libcurl would send that
// request again on a fresh connection by itself.
TEST_F(CurlEngineTest, NothingIsSentAgainBehindTheCallersBack) {
    struct Case {
        std::string method;
        bool key;
        // Requests the caller would not repeat get a connection of their own; the rest reuse the open one.
        std::size_t connections;
    };
    // Worked through: GET /me opens the first connection. A POST without a key then opens another,
    // which makes 2, while a GET or a request with an Idempotency-Key goes out on the open one,
    // which leaves 1.
    for (const auto& c : std::vector<Case>{{"POST", false, 2},
                                           {"DELETE", false, 2},
                                           {"GET", false, 1},
                                           {"POST", true, 1},
                                           {"PUT", true, 1}}) {
        // These hide the fixture's members, so each case starts with no open connection and with
        // its counts at zero.
        LoopbackServer server;
        CurlEngine engine;
        server.enqueue(Reply::json(200, R"({"id":"u1"})"));
        server.enqueue(Reply::dropped());
        // Bait: a request repeated by libcurl would take this reply, and the caller would see code
        // 0, a body and a third request.
        server.enqueue(Reply::json(200, "second answer"));
        ASSERT_EQ(run(engine, request(server, "GET", "/me")).code, 0);
        auto r = request(server, c.method, "/next");
        if (c.key) {
            r.headers.emplace_back("Idempotency-Key", "k-1");
        }
        auto out = run(engine, r);
        EXPECT_EQ(out.code, URLError::networkConnectionLost) << c.method << c.key;
        EXPECT_TRUE(out.body.empty()) << c.method << c.key;
        EXPECT_EQ(server.requestCount(), 2u) << c.method << c.key;
        EXPECT_EQ(server.connectionCount(), c.connections) << c.method << c.key;
    }
}

TEST_F(CurlEngineTest, ManyTransfersAtOnce) {
    // Echoing the target ties each answer to its own request, whatever order the twenty are served
    // in.
    server.setHandler([](const test::RecordedRequest& r) { return Reply::json(200, r.target); });
    // Held by pointer because the callbacks keep the address of their Collector and the vector
    // moves its elements as it grows.
    std::vector<std::unique_ptr<Collector>> collectors;
    for (int i = 0; i < 20; ++i) {
        collectors.push_back(std::make_unique<Collector>());
        engine.start(request(server, "GET", "/n/" + std::to_string(i)), collectors.back()->handlers());
    }
    for (int i = 0; i < 20; ++i) {
        auto out = collectors[i]->wait();
        EXPECT_EQ(out.code, 0);
        EXPECT_EQ(out.body, "/n/" + std::to_string(i));
    }
}

} // namespace
} // namespace tandro

/*
 * Checks the libcurl transport as coroutine code sees it: whole answers, streams read as raw
 * pieces or as event frames, and failures, cancellation and silence that come out as URLError.
 * Most tests block on a task with syncWait. The cancellation and watchdog tests spawn the load in
 * a test world with its own clock and pump that world, because completions still arrive from real
 * sockets. The reading helpers flatten a stream into one string whose separators show where each
 * piece or frame ended.
 */
#include "api/client/http_transport.hpp"

#include "api/client/url_error.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "tests/api/client/client_test_helpers.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tandro {
namespace {

using test::LoopbackServer;
using test::Reply;

// The timeout is in seconds and limits silence, not the whole transfer.
HttpRequest get(const LoopbackServer& server, std::string target, double timeout = 30) {
    HttpRequest r;
    r.url = server.url() + target;
    r.headers = {{"Accept", "application/json"}};
    r.timeout = timeout;
    return r;
}

// Joins the pieces with "|" after each, so "one" and "two" give "one|two|" and a merged delivery
// would show. The parameters are taken by value because a coroutine keeps its own copies across
// suspensions, while references to a caller's temporaries could dangle.
rt::Task<std::string> readAll(std::shared_ptr<HttpTransport> transport, HttpRequest request) {
    auto stream = co_await transport->stream(std::move(request));
    std::string body;
    while (true) {
        auto piece = co_await stream->next();
        if (!piece) {
            break;
        }
        body += *piece + "|";
    }
    co_return body;
}

// Every frame's data followed by "|", and "!" for a batch that came without one.
rt::Task<std::string> readEvents(std::shared_ptr<HttpTransport> transport, HttpRequest request,
                                 std::string* before = nullptr) {
    auto stream = co_await transport->stream(std::move(request));
    std::string out;
    try {
        while (true) {
            auto frames = co_await stream->nextEvents();
            // The end of the stream is an absent batch; a batch that is present but empty does not
            // end the loop.
            if (!frames) {
                break;
            }
            if (frames->empty()) {
                out += "!";
            }
            for (const auto& frame : *frames) {
                out += frame.data + "|";
            }
        }
    } catch (...) {
        // A coroutine that throws returns no value, so the frames read so far leave through this
        // pointer. Its target must outlive the task.
        if (before) {
            *before = out;
        }
        throw;
    }
    co_return out;
}

// Runs the task to its end and gives the URLError code, or 0 if it succeeded. Any other exception
// passes through and fails the test.
template <class T> int urlErrorCode(rt::Task<T> task) {
    try {
        rt::test::syncWait(rt::pool(), std::move(task));
    } catch (const URLError& e) {
        return e.code();
    }
    return 0;
}

// The same for a failure already caught. A null pointer gives 0, and rethrowing is how the type of
// a stored exception is found out.
int urlErrorCode(std::exception_ptr failure) {
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const URLError& e) {
        return e.code();
    }
    return 0;
}

// Runs the test world until `done`, also waiting (for real, bounded) for completions from the I/O thread.
void pump(rt::test::World& world, const std::function<bool()>& done) {
    // Measured on the real clock, since the world's clock moves only when a test advances it.
    // Running out of time is not reported here, so callers assert done() afterwards.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        world.runUntilIdle();
        std::this_thread::yield();
    }
}

struct CurlTransportTest : ::testing::Test {
    LoopbackServer server;
    std::shared_ptr<HttpTransport> transport = makeCurlTransport();
};

TEST_F(CurlTransportTest, LoadsAWholeAnswer) {
    server.enqueue(Reply::json(201, R"({"a":1})", {{"X-Thing", "t"}}));
    auto r = get(server, "/x");
    r.method = "POST";
    r.body = "{}";
    r.headers.emplace_back("Content-Type", "application/json");
    auto response = rt::test::syncWait(rt::pool(), transport->load(r));
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.header("x-thing"), "t");
    EXPECT_EQ(response.body, R"({"a":1})");
    EXPECT_EQ(server.requests().at(0).body, "{}");
}

TEST_F(CurlTransportTest, StreamsPiecesThenEnds) {
    // The 20 ms pause lets the first piece be read before the second is written; sent together
    // they could arrive as one.
    server.enqueue(Reply::events({{"one"}, {"two", std::chrono::milliseconds(20)}}));
    EXPECT_EQ(rt::test::syncWait(rt::pool(), readAll(transport, get(server, "/s"))), "one|two|");
}

TEST_F(CurlTransportTest, EventsComeWholeWhereverThePiecesAreCut) {
    using std::chrono::milliseconds;
    // The cuts fall inside the field name "data" and between the two newlines that end a frame.
    // The last frame has no blank line after it and is still delivered, because the stream ends
    // cleanly.
    server.enqueue(
        Reply::events({{"data: a\n\nda"}, {"ta: b\n", milliseconds(20)}, {"\ndata: c", milliseconds(20)}}));
    EXPECT_EQ(rt::test::syncWait(rt::pool(), readEvents(transport, get(server, "/s"))), "a|b|c|");

    // A cut connection gives the frames completed before it, then the failure; the unfinished one is lost.
    server.enqueue(Reply::events({{"data: a\n\ndata: b"}}, /*cut=*/true));
    std::string before;
    EXPECT_EQ(urlErrorCode(readEvents(transport, get(server, "/cut"), &before)),
              URLError::networkConnectionLost);
    EXPECT_EQ(before, "a|");
}

TEST_F(CurlTransportTest, FailuresComeOutAsUrlErrors) {
    server.enqueue(Reply::events({{"one"}}, /*cut=*/true));
    EXPECT_EQ(urlErrorCode(readAll(transport, get(server, "/cut"))), URLError::networkConnectionLost);
    std::string closed;
    {
        LoopbackServer gone;
        closed = gone.url();
    }
    HttpRequest r;
    r.url = closed + "/x";
    EXPECT_EQ(urlErrorCode(transport->load(r)), URLError::cannotConnectToHost);
    auto bad = get(server, "/x");
    // A line break inside a header value, which must come out as badURL through the transport as
    // well.
    bad.headers.emplace_back("X-Korvanel-Org", "a\r\nb");
    EXPECT_EQ(urlErrorCode(transport->load(bad)), URLError::badURL);
}

TEST_F(CurlTransportTest, CancellationAbortsTheLoad) {
    rt::test::World world;
    server.enqueue(Reply::silent());
    auto call = rt::spawn(world.main(), transport->load(get(server, "/never")));
    // Lets the load start; without this step no request would be under way to cancel.
    world.runUntilIdle();
    ASSERT_TRUE(server.waitForRequests(1));
    call.cancel();
    pump(world, [&] { return call.done(); });
    ASSERT_TRUE(call.done());
    int code = urlErrorCode(client_test::outcomeOf(world, call));
    EXPECT_EQ(code, URLError::cancelled);
}

TEST_F(CurlTransportTest, SilenceWatchdogRunsOnTheRuntimeClock) {
    rt::test::World world;
    server.enqueue(Reply::silent());
    auto call = rt::spawn(world.main(), transport->load(get(server, "/quiet", 30)));
    world.runUntilIdle();
    ASSERT_TRUE(server.waitForRequests(1));
    // 29.9 seconds is just short of the timeout of 30; the further 0.2 below makes 30.1 and
    // crosses it. The clock is the world's, so the test itself takes no such time.
    world.advance(rt::secs(29.9));
    world.runUntilIdle();
    EXPECT_FALSE(call.done());
    world.advance(rt::secs(0.2));
    pump(world, [&] { return call.done(); });
    ASSERT_TRUE(call.done());
    int code = urlErrorCode(client_test::outcomeOf(world, call));
    EXPECT_EQ(code, URLError::timedOut);
}

TEST_F(CurlTransportTest, AnUploadStillGoingOutIsNotSilence) {
    // Real time. The server reads slowly for well over the idle timeout, each pause far shorter than it,
    // then takes the rest at full speed: the last megabytes wait in socket buffers, out of the client's
    // sight.
    // Under ThreadSanitizer the server drains what waits in the buffers several times slower: every time
    // here is stretched alike.
#if defined(__SANITIZE_THREAD__)
    constexpr int stretch = 8;
#else
    constexpr int stretch = 1;
#endif
    // Thirty pauses of 15 ms come to 450 ms, well over the 250 ms timeout set below, while each
    // single pause stays far under it.
    server.setReadPause(std::chrono::milliseconds(15 * stretch), 30);
    server.enqueue(Reply::json(200, "{}"));
    auto r = get(server, "/upload", 0.25 * stretch);
    r.method = "PUT";
    // 12 shifted left by 20 is 12 MiB, enough that the sender has to wait for the server to read.
    r.body = std::string(std::size_t{12} << 20, 'x');
    auto response = rt::test::syncWait(rt::pool(), transport->load(r));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(server.requests().at(0).body.size(), r.body->size());
}

TEST_F(CurlTransportTest, DroppingAStreamEndsTheTransfer) {
    auto gate = std::make_shared<test::Gate>();
    server.enqueue(Reply::events({{"first"}, {"second", {}, gate}}));
    auto first = rt::test::syncWait(
        rt::pool(), [](std::shared_ptr<HttpTransport> t, HttpRequest r) -> rt::Task<std::string> {
            auto stream = co_await t->stream(std::move(r));
            auto piece = co_await stream->next();
            // Returning destroys the stream while its second piece is still held back, and that
            // drop is what the test is about.
            co_return piece.value_or("");
        }(transport, get(server, "/s")));
    EXPECT_EQ(first, "first");
    // The server sees the client go while it still holds the second piece.
    server.enqueue(Reply::json(200, "{}"));
    EXPECT_EQ(rt::test::syncWait(rt::pool(), transport->load(get(server, "/after"))).status, 200);
    // Opened after /after has been answered, so that answer cannot have depended on the held
    // piece.
    gate->open();
}

} // namespace
} // namespace tandro

/*
 * Drives WebSocketTask over real sockets against a scripted local server. A task is made with a
 * probe's callbacks and begins on resume(); the callbacks run on the I/O thread and fill the
 * probe, while the test thread waits on the probe or on the server's record of the connection. A
 * script is enqueued before the task that will meet it starts. However a task ends, it reports one
 * completion, and the tests use that as the point where its outcome can be read. Timeouts follow
 * the runtime clock, so those tests move a test world instead of sleeping. URL parsing is tested
 * at the end without a connection.
 */
#include "base/async/test_world.hpp"
#include "platform/lazy/lazy_library.hpp"
#include "platform/websocket/web_socket_task.hpp"
#include "platform/websocket/web_socket_url.hpp"
#include "tests/support/web_socket_server.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace tandro::platform {
namespace {

using test::WebSocketRecord;
using test::WebSocketScript;
using test::WebSocketServer;
using test::WebSocketStep;
using Code = WebSocketError::Code;
using namespace std::chrono_literals;

// What a task reported, in order, from the I/O thread.
struct Probe {
    // Guards the fields below, which the I/O thread changes while the test thread waits.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> log;
    std::vector<WebSocketMessage> messages;
    int completions = 0;
    std::optional<WebSocketError> error;

    // The callbacks hold this probe's address, so the probe must stay alive until the task has
    // completed.
    WebSocketTask::Events events() {
        return {
            .opened = [this](const std::string&) { note("open"); },
            .received =
                [this](WebSocketMessage m) {
                    std::lock_guard lock(mutex);
                    messages.push_back(std::move(m));
                    cv.notify_all();
                },
            .closed =
                [this](std::uint16_t code, const std::string& reason) {
                    note("closed " + std::to_string(code) + " " + reason);
                },
            .completed =
                [this](const std::optional<WebSocketError>& e) {
                    // The count, the error and the log change under one lock, so a wait that sees
                    // the completion also finds its error. Counting, rather than setting a flag,
                    // lets a second completion show.
                    std::lock_guard lock(mutex);
                    ++completions;
                    error = e;
                    log.push_back("completed");
                    cv.notify_all();
                },
        };
    }
    void note(std::string line) {
        std::lock_guard lock(mutex);
        log.push_back(std::move(line));
        cv.notify_all();
    }
    /// Also sees changes that were not announced (a completion counted elsewhere).
    bool waitFor(const std::function<bool()>& done) {
        // The condition runs with the mutex held, so it must not call note() or code(), which
        // would lock it again.
        std::unique_lock lock(mutex);
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            // The short timeout is needed because send and ping callbacks change atomics without
            // notifying this variable.
            cv.wait_for(lock, 2ms);
        }
        return true;
    }
    bool waitCompleted() {
        return waitFor([&] { return completions > 0; });
    }
    // A completion also ends the wait, so a failed connect does not cost the full ten seconds.
    // True therefore does not by itself mean that the task opened.
    bool waitOpen() {
        return waitFor(
            [&] { return std::find(log.begin(), log.end(), "open") != log.end() || completions > 0; });
    }
    std::optional<Code> code() {
        std::lock_guard lock(mutex);
        return error ? std::optional<Code>(error->code) : std::nullopt;
    }
};

struct WebSocketTaskTest : ::testing::Test {
    std::shared_ptr<WebSocketConnector> connector = makeBeastWebSocketConnector();
    Probe probe;
    // Only tasks made by start() are listed. A test that gives a task its own probe must wait for
    // that task itself.
    std::vector<std::shared_ptr<WebSocketTask>> started;

    // The I/O thread outlives the connector: every task ends before the probe it reports to goes.
    ~WebSocketTaskTest() override {
        // Cancelling a task that has already completed adds no second completion, so the expected
        // total is one for each started task.
        for (auto& task : started) {
            task->cancel(1000, "test over");
        }
        probe.waitFor([&] { return probe.completions >= static_cast<int>(started.size()); });
    }

    std::shared_ptr<WebSocketTask> start(WebSocketRequest request) {
        auto task = connector->makeTask(std::move(request), probe.events());
        started.push_back(task);
        task->resume();
        return task;
    }
};

TEST_F(WebSocketTaskTest, OpensSendsAndReceivesInOrderThenThePeerCloses) {
    WebSocketServer server;
    // The server holds its own messages until both of the client's are in, so its close cannot
    // overtake the sends. The binary text needs its length given, because it starts with a NUL.
    server.enqueue(
        {.steps = {WebSocketStep::waitForMessages(2), WebSocketStep::text("hé"),
                   WebSocketStep::binary(std::string("\0\1", 2)), WebSocketStep::close(1000, "bye")}});
    auto task = start({.url = server.url() + "/api/voice?surface=macos&x=%20",
                       .headers = {{"Authorization", "Bearer t"}, {"User-Agent", "KorvanelApp/1"}}});
    ASSERT_TRUE(probe.waitOpen());
    EXPECT_EQ(task->responseStatus(), 101);
    std::atomic<int> written = 0;
    task->send(WebSocketMessage::text("one"), [&](bool ok) { written += ok; });
    task->send(WebSocketMessage::binary(std::string(3200, 'x')), [&](bool ok) { written += ok; });
    ASSERT_TRUE(probe.waitCompleted());
    EXPECT_EQ(probe.error, std::nullopt);
    EXPECT_EQ(probe.log, (std::vector<std::string>{"open", "closed 1000 bye", "completed"}));
    EXPECT_EQ(probe.messages,
              (std::vector{WebSocketMessage::text("hé"), WebSocketMessage::binary({"\0\1", 2})}));
    EXPECT_EQ(written, 2);
    EXPECT_EQ(task->queuedBytes(), 0u);
    WebSocketRecord r = server.connection(0);
    EXPECT_EQ(r.path, "/api/voice");
    EXPECT_EQ(r.query, "surface=macos&x=%20");
    EXPECT_EQ(r.header("Authorization"), "Bearer t");
    EXPECT_EQ(r.header("User-Agent"), "KorvanelApp/1");
    // The port is not the default one for ws, so the Host header has to name it.
    EXPECT_EQ(r.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(r.texts, std::vector<std::string>{"one"});
    EXPECT_EQ(r.binaries, std::vector<std::string>{std::string(3200, 'x')});
}

TEST_F(WebSocketTaskTest, ARefusalReportsItsStatus) {
    for (int status : {401, 403, 404, 500}) {
        WebSocketServer server;
        server.enqueue({.refuse = status, .refuseBody = "no"});
        Probe local;
        auto task = connector->makeTask({.url = server.url()}, local.events());
        task->resume();
        ASSERT_TRUE(local.waitCompleted());
        EXPECT_EQ(local.code(), Code::refused) << status;
        EXPECT_EQ(task->responseStatus(), status);
        // A refused upgrade reports neither an open nor a close, only the completion.
        EXPECT_EQ(local.log, std::vector<std::string>{"completed"});
    }
}

TEST_F(WebSocketTaskTest, WritesGoOutOneAtATimeInOrder) {
    WebSocketServer server;
    auto task = start({.url = server.url()});
    std::vector<std::string> sent;
    // There is no wait for the open here: messages sent before the connection is up must be
    // queued, not dropped.
    for (int i = 0; i < 200; ++i) {
        sent.push_back(std::to_string(i));
        task->send(WebSocketMessage::text(sent.back()), {});
    }
    ASSERT_TRUE(server.waitFor(0, [](const WebSocketRecord& r) { return r.messages == 200; }));
    EXPECT_EQ(server.connection(0).texts, sent);
    // The server may count the last message before the client's I/O thread has taken it off its
    // queue, so this has to wait.
    EXPECT_TRUE(probe.waitFor([&] { return task->queuedBytes() == 0; }));
}

// Messages queued behind the one in flight go out together, as frames of every length form (short, 16-bit and
// 64-bit lengths, empty), between pings written by the stream itself.
TEST_F(WebSocketTaskTest, QueuedMessagesGoOutWholeAndInOrderBesidePings) {
    WebSocketServer server;
    auto task = start({.url = server.url()});
    std::vector<std::string> texts, binaries;
    std::atomic<int> written = 0, pongs = 0;
    int sent = 0;
    // 125 and 126 lie on either side of the one-byte length limit, 65535 and 65536 on either side
    // of the 16-bit one. Nine sizes, each as text and as binary, make 18 messages.
    for (std::size_t size : {0, 1, 125, 126, 127, 65535, 65536, 70000, 3200}) {
        for (bool text : {true, false}) {
            std::string data(size, text ? 'a' : '\0');
            for (std::size_t i = 0; i < size; ++i) {
                // Patterns of 26 and 251 bytes do not line up with power-of-two blocks, so a
                // shifted or repeated block would show.
                data[i] = static_cast<char>(text ? 'a' + i % 26 : i % 251);
            }
            (text ? texts : binaries).push_back(data);
            // A failure adds 100, so it still ends the wait below but spoils the sum: 17 successes
            // and one failure give 117, not 18.
            task->send(text ? WebSocketMessage::text(data) : WebSocketMessage::binary(data),
                       [&](bool ok) { written += ok ? 1 : 100; });
            ++sent;
        }
        if (size == 126 || size == 65536) {
            task->sendPing([&](bool ok) { pongs += ok ? 1 : 100; });
        }
    }
    ASSERT_TRUE(server.waitFor(0, [&](const WebSocketRecord& r) { return r.messages == std::size_t(sent); }));
    ASSERT_TRUE(probe.waitFor([&] { return written.load() >= sent && pongs.load() >= 2; }));
    EXPECT_EQ(written, sent);
    EXPECT_EQ(pongs, 2);
    const WebSocketRecord r = server.connection(0);
    EXPECT_EQ(r.texts, texts);
    EXPECT_EQ(r.binaries, binaries);
    EXPECT_EQ(r.pings, 2u);
    EXPECT_TRUE(probe.waitFor([&] { return task->queuedBytes() == 0; }));
    EXPECT_EQ(probe.completions, 0);
    // Ended here, so that no event reaches the probe after the test.
    task->cancel(1000, "done");
    EXPECT_TRUE(probe.waitCompleted());
}

// A burst of pings, so that pongs come several to a read, now and then ahead of the completion of their
// ping's write.
TEST_F(WebSocketTaskTest, PingsAreAnsweredAndCounted) {
    WebSocketServer server;
    auto task = start({.url = server.url()});
    ASSERT_TRUE(probe.waitOpen());
    constexpr int pings = 200;
    // The callbacks share ownership of the counter, because pings still open when an assertion
    // ends the test are settled only once its locals are gone.
    auto pongs = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < pings; ++i) {
        // One failure adds more than all 200 successes together, so no mix of the two can come to
        // 200.
        task->sendPing([pongs](bool ok) { *pongs += ok ? 1 : 1000; });
    }
    ASSERT_TRUE(probe.waitFor([&] { return pongs->load() >= pings; }));
    EXPECT_EQ(pongs->load(), pings);
    EXPECT_EQ(server.connection(0).pings, static_cast<std::size_t>(pings));
}

TEST_F(WebSocketTaskTest, CancelCompletesAtOnceAndSendsTheCloseFrame) {
    WebSocketServer server;
    auto task = start({.url = server.url()});
    ASSERT_TRUE(probe.waitOpen());
    task->cancel(1000, "done");
    // The second cancel must change nothing: the server sees the reason "done", and one completion
    // is counted.
    task->cancel(1000, "again");
    ASSERT_TRUE(probe.waitCompleted());
    EXPECT_EQ(probe.code(), Code::cancelled);
    // The completion does not wait for the peer, so the close frame has to be awaited on the
    // server's side.
    ASSERT_TRUE(server.waitFor(0, [](const WebSocketRecord& r) { return r.ended; }));
    EXPECT_EQ(server.connection(0).closeCode, 1000);
    EXPECT_EQ(server.connection(0).closeReason, "done");
    // -1 means that the callback has not run. A send after the end must still be answered, with
    // false.
    std::atomic<int> answer = -1;
    task->send(WebSocketMessage::text("late"), [&](bool ok) { answer = ok; });
    EXPECT_TRUE(probe.waitFor([&] { return answer.load() != -1; }));
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(probe.completions, 1);
}

TEST_F(WebSocketTaskTest, ACutConnectionIsLost) {
    WebSocketServer server;
    server.enqueue({.steps = {WebSocketStep::cut()}});
    auto task = start({.url = server.url()});
    ASSERT_TRUE(probe.waitCompleted());
    // The stream ended without a close frame, which is a lost connection rather than a close.
    EXPECT_EQ(probe.code(), Code::connectionLost);
}

TEST_F(WebSocketTaskTest, AMessageAtTheLimitArrivesOneAboveEndsTheTask) {
    WebSocketServer server;
    // 4 MiB is 4194304 bytes: a message of that size is delivered whole, and one of 4194305 bytes
    // ends the task with none of it delivered.
    const std::size_t limit = 4 * 1024 * 1024;
    server.enqueue({.steps = {WebSocketStep::binary(std::string(limit, 'a')),
                              WebSocketStep::binary(std::string(limit + 1, 'b'))}});
    auto task = start({.url = server.url()});
    ASSERT_TRUE(probe.waitCompleted());
    EXPECT_EQ(probe.code(), Code::messageTooBig);
    ASSERT_EQ(probe.messages.size(), 1u);
    EXPECT_EQ(probe.messages[0].data.size(), limit);
    // The peer is sent 1009, but it may still be writing the rest and lose it to the reset.
    ASSERT_TRUE(server.waitFor(0, [](const WebSocketRecord& r) { return r.ended; }));
}

TEST_F(WebSocketTaskTest, BadRequestsFailBeforeAnythingIsSent) {
    WebSocketServer server;
    // These are a wrong scheme, a missing host, a header value whose line break would smuggle in a
    // second header, and a port with a letter after it.
    for (WebSocketRequest request :
         {WebSocketRequest{.url = "http://127.0.0.1/"}, WebSocketRequest{.url = "ws://"},
          WebSocketRequest{.url = server.url(), .headers = {{"X-A", "a\r\nX-B: b"}}},
          // The server's own port, but not a well-formed address.
          WebSocketRequest{.url = server.url() + "x/"}}) {
        Probe local;
        connector->makeTask(request, local.events())->resume();
        ASSERT_TRUE(local.waitCompleted());
        EXPECT_EQ(local.code(), Code::badRequest) << request.url;
    }
    // Two of the requests name the server's real port, so an empty list shows that they failed
    // before connecting.
    EXPECT_TRUE(server.connections().empty());
}

// Without its module a connector still makes tasks: each completes, saying why, and its writes fail.
TEST(WebSocketModule, WithoutItsModuleEveryTaskFailsSayingWhy) {
    WebSocketServer server;
    LazyLibrary missing("libtandro-no-such-crypto-module.so");
    auto connector = makeBeastWebSocketConnector(nullptr, &missing);
    // The plain ws address fails as well, so the module is needed even without TLS.
    for (const std::string& url : {server.url(), std::string("wss://127.0.0.1:1/")}) {
        Probe local;
        auto task = connector->makeTask({.url = url}, local.events());
        std::atomic<int> failed = 0;
        // This is queued before resume(), and the failed start must still answer it.
        task->send(WebSocketMessage::text("hi"), [&](bool ok) { failed += !ok; });
        task->resume();
        ASSERT_TRUE(local.waitCompleted());
        EXPECT_EQ(local.code(), Code::cannotConnect) << url;
        EXPECT_NE(local.error->detail.find("libtandro-no-such-crypto-module.so"), std::string::npos)
            << local.error->detail;
        // The write's callback may come after the completion, hence the wait.
        EXPECT_TRUE(local.waitFor([&] { return failed == 1; }));
        EXPECT_EQ(local.log, std::vector<std::string>{"completed"});
    }
    EXPECT_TRUE(server.connections().empty());
}

TEST_F(WebSocketTaskTest, TlsIsVerifiedAndNamesTheServer) {
    WebSocketServer server({.tls = true});
    // The client does not accept this server's certificate, so the task ends in the TLS handshake,
    // before any HTTP status exists.
    auto task = start({.url = "wss://localhost:" + std::to_string(server.port()) + "/"});
    ASSERT_TRUE(probe.waitCompleted());
    EXPECT_EQ(probe.code(), Code::tls);
    EXPECT_EQ(task->responseStatus(), std::nullopt);
    ASSERT_TRUE(server.waitForServerNames(1));
    // The name is sent in the client's hello, so the server learns it although the handshake then
    // fails.
    EXPECT_EQ(server.serverNames(), std::vector<std::string>{"localhost"});
    EXPECT_FALSE(server.connection(0).opened);

    Probe byAddress;
    connector->makeTask({.url = server.url()}, byAddress.events())->resume();
    ASSERT_TRUE(byAddress.waitCompleted());
    EXPECT_EQ(byAddress.code(), Code::tls);
    ASSERT_TRUE(server.waitForServerNames(2));
    EXPECT_EQ(server.serverNames()[1], ""); // no SNI for an address
}

// Timeouts run on the runtime clock: the test world moves it.
TEST_F(WebSocketTaskTest, AnUnansweredUpgradeTimesOutOnTheRuntimeClock) {
    // Made before the task, so that the task's timers are set on the world's clock.
    rt::test::World world;
    WebSocketServer server;
    server.enqueue({.silent = true});
    auto task = start({.url = server.url(), .handshakeTimeout = rt::secs(10)});
    ASSERT_TRUE(server.waitUntil([](const auto& c) { return !c.empty(); }));
    // The server's accept can come before the client's I/O thread has seen its connect and set the
    // handshake's timer: wait for that timer.
    const rt::Instant due = world.now() + rt::secs(10);
    // With no timer set, nextDeadline() is empty and counts as kNever, which is later than due.
    // Moving the clock too early would start the ten seconds late.
    ASSERT_TRUE(probe.waitFor([&] { return world.nextDeadline().value_or(rt::kNever) <= due; }));
    // 9.9 s stays short of the limit, and another 0.2 s makes 10.1 s and passes it.
    world.advance(rt::secs(9.9));
    EXPECT_EQ(probe.completions, 0);
    world.advance(rt::secs(0.2));
    ASSERT_TRUE(probe.waitCompleted());
    EXPECT_EQ(probe.code(), Code::timedOut);
}

TEST_F(WebSocketTaskTest, AnUnansweredTlsHelloTimesOutAsConnecting) {
    rt::test::World world;
    WebSocketServer server({.tls = true});
    server.enqueue({.silent = true});
    // The TLS hello falls under the connect limit. With the handshake limit far off at 60 s, a
    // timeout at 5 s can only be the connect one.
    auto task = start({.url = server.url(), .connectTimeout = rt::secs(5), .handshakeTimeout = rt::secs(60)});
    ASSERT_TRUE(server.waitUntil([](const auto& c) { return !c.empty(); }));
    world.advance(rt::secs(5));
    ASSERT_TRUE(probe.waitCompleted());
    EXPECT_EQ(probe.code(), Code::timedOut);
    EXPECT_EQ(probe.error->detail, "connect timed out");
}

TEST(WebSocketURL, TakesWsAndWssApart) {
    // The scheme matches in any case, while the host keeps its spelling. The default port 443 is
    // filled in but left out of the Host header.
    auto url = WebSocketURL::parse("WSS://Example.com/a/b?c=d%20e");
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->secure);
    EXPECT_EQ(url->host, "Example.com");
    EXPECT_EQ(url->port, 443);
    EXPECT_EQ(url->hostHeader, "Example.com");
    EXPECT_EQ(url->target, "/a/b?c=d%20e");
    EXPECT_FALSE(url->isAddress);
    url = WebSocketURL::parse("ws://[::1]:8080");
    ASSERT_TRUE(url);
    // The brackets of an IPv6 address are dropped from the host but kept in the Host header, where
    // they set the address apart from the port.
    EXPECT_EQ(url->host, "::1");
    EXPECT_EQ(url->port, 8080);
    EXPECT_EQ(url->hostHeader, "[::1]:8080");
    EXPECT_EQ(url->target, "/");
    EXPECT_TRUE(url->isAddress);
    // Cut to 16 bits, 65616 would become 80, and so would 4294967376 cut to 32 bits. Ports must
    // therefore be checked for range before they are narrowed. An empty port, a sign and trailing
    // letters are refused too.
    for (const char* bad : {"https://a/", "ws:///x", "ws://u:p@a/", "ws://a/#f", "ws://a:0/", "nonsense",
                            "wss://h:44x/p", "ws://h:1a", "ws://h:1a/", "ws://h:65536/", "ws://h:99999/",
                            "ws://h:65616/", "ws://h:4294967376/", "ws://h:/", "ws://h:+80/"}) {
        EXPECT_FALSE(WebSocketURL::parse(bad)) << bad;
    }
    struct Good {
        const char* url;
        std::uint16_t port;
        const char* target;
    };
    // 65535 is the highest port, a leading zero is still decimal, and a query without a path gets
    // "/" in front.
    for (const Good good : {Good{"ws://h:65535", 65535, "/"}, Good{"ws://h:080/x?y", 80, "/x?y"},
                            Good{"wss://h?q", 443, "/?q"}}) {
        const auto url = WebSocketURL::parse(good.url);
        ASSERT_TRUE(url) << good.url;
        EXPECT_EQ(url->port, good.port) << good.url;
        EXPECT_EQ(url->target, good.target) << good.url;
    }
}

TEST(WebSocketURL, LoopbackHosts) {
    for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.3.2.1", "::1", "[::1]"}) {
        EXPECT_TRUE(isLoopbackHost(host)) << host;
    }
    // Starting with "localhost" is not enough, and an empty host is not loopback.
    for (const char* host : {"example.com", "localhost.example.com", "10.0.0.1", "128.0.0.1", "::2", ""}) {
        EXPECT_FALSE(isLoopbackHost(host)) << host;
    }
}

} // namespace
} // namespace tandro::platform

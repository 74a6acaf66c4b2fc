/*
 * Exercises the voice socket in two settings. One group connects through the real connector to a
 * WebSocket server run by the test, so callbacks arrive on other threads and each check first
 * waits for the event it needs. The other puts a fake task in the peer's place and plays opens,
 * messages, pings and failures by hand, which makes their order exact. Both record callbacks in
 * the same kind of log, whose central rule is that closed comes once and is the last entry.
 */
#include "api/adapters/voice_api.hpp"
#include "api/adapters/voice_socket.hpp"
#include "platform/websocket/fake_web_socket.hpp"
#include "tests/api/adapters/adapter_helpers.hpp"
#include "tests/support/web_socket_server.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace tandro {
namespace {

using adapter_test::makeClient;
using adapter_test::signedIn;
using test::WebSocketRecord;
using test::WebSocketServer;
using test::WebSocketStep;
using namespace std::chrono_literals;

// The socket's callbacks, recorded from whatever thread they come on.
struct Calls {
    // Guards log and closes, which the callbacks fill while the test thread reads them.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> log;
    // One entry for each closed callback, so its size also shows a repeated one. An entry is empty
    // unless the server refused the upgrade.
    std::vector<std::optional<VoiceRefusal>> closes;

    // The callbacks hold a plain pointer to this object, so it must stay alive and in place for as
    // long as the socket can still call back.
    VoiceSocketEvents events() {
        return {.open = [this] { note("open"); },
                .text = [this](std::string t) { note("text " + t); },
                .binary = [this](Bytes b) { note("binary " + std::to_string(b.size())); },
                .closed =
                    [this](std::optional<VoiceRefusal> r) {
                        // Both records change under one lock, so a waiter that sees an entry in
                        // closes also finds "closed" in the log.
                        std::lock_guard lock(mutex);
                        closes.push_back(r);
                        log.push_back("closed");
                        cv.notify_all();
                    }};
    }
    void note(std::string line) {
        std::lock_guard lock(mutex);
        log.push_back(std::move(line));
        cv.notify_all();
    }
    // The predicate runs with the mutex held: it must read log and closes directly, since calling
    // lines() from it would lock the same mutex again. Gives false if the condition still does not
    // hold after ten seconds.
    bool waitFor(const std::function<bool()>& done) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, 10s, done);
    }
    bool waitOpen() {
        // A close also ends the wait, so a failed connection does not use up the ten seconds. True
        // therefore does not prove that the socket opened.
        return waitFor(
            [&] { return std::find(log.begin(), log.end(), "open") != log.end() || !closes.empty(); });
    }
    bool waitClosed() {
        return waitFor([&] { return !closes.empty(); });
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex);
        return log;
    }
};

struct VoiceSocketTest : ::testing::Test {
    WebSocketServer server;
    std::shared_ptr<platform::WebSocketConnector> connector = platform::makeBeastWebSocketConnector();
    Calls calls;

    std::shared_ptr<VoiceSocket> connect(std::optional<std::string> conversation = std::nullopt) {
        auto http = "http" + server.url().substr(2) + "/base";
        auto client = makeClient(http, signedIn());
        client->setOrgId("org-1");
        TandroVoiceAPI voice(client, std::nullopt, TandroVoiceAPI::thisSurface, connector);
        return voice.connect(std::move(conversation), calls.events());
    }
};

TEST_F(VoiceSocketTest, OpensAndCarriesTextAndAudioBothWays) {
    // The server holds back its own messages until both of the client's have arrived. Once the log
    // has three lines, the server's record is therefore known to contain the text and the audio.
    server.enqueue({.steps = {WebSocketStep::waitForMessages(2), WebSocketStep::text("{\"type\":\"ready\"}"),
                              WebSocketStep::binary(std::string(4800, '\1'))}});
    auto socket = connect("conv-1");
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(calls.waitOpen());
    socket->send(std::string("{\"type\":\"hello\"}"));
    socket->send(Bytes(3200, 7));
    ASSERT_TRUE(calls.waitFor([&] { return calls.log.size() >= 3; }));
    EXPECT_EQ(calls.lines(), (std::vector<std::string>{"open", "text {\"type\":\"ready\"}", "binary 4800"}));
    WebSocketRecord r = server.connection(0);
    EXPECT_EQ(r.path, "/base/api/assistant/voice");
    EXPECT_EQ(r.query, "surface=macos&conversationId=conv-1");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(r.header("X-Korvanel-Device"), "dev-1");
    EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
    EXPECT_EQ(r.header("Accept-Language"), "fr-FR, en-GB;q=0.9");
    EXPECT_EQ(r.header("User-Agent"), "KorvanelApp/1.0 (Linux 6.1; PC)");
    EXPECT_FALSE(r.header("Accept"));
    EXPECT_EQ(r.texts, std::vector<std::string>{"{\"type\":\"hello\"}"});
    EXPECT_EQ(r.binaries, std::vector<std::string>{std::string(3200, '\7')});
    EXPECT_TRUE(calls.waitFor([&] { return socket->queued() == 0; }));
    socket->close();
}

TEST_F(VoiceSocketTest, ARefusedUpgradeClosesWithItsStatus) {
    for (int status : {401, 403, 404, 429, 500}) {
        server.enqueue({.refuse = status});
        // A new recorder for each status keeps the closes of earlier rounds out of the comparison.
        Calls local;
        auto http = "http" + server.url().substr(2);
        TandroVoiceAPI voice(makeClient(http, signedIn()), std::nullopt, "macos", connector);
        auto socket = voice.connect(std::nullopt, local.events());
        ASSERT_TRUE(local.waitClosed());
        EXPECT_EQ(local.closes,
                  (std::vector<std::optional<VoiceRefusal>>{VoiceRefusal{status, std::nullopt}}));
        EXPECT_EQ(local.lines(), std::vector<std::string>{"closed"}) << status;
    }
}

TEST_F(VoiceSocketTest, ClosingSendsDoneOnceAndClosedComesOnce) {
    auto socket = connect();
    ASSERT_TRUE(calls.waitOpen());
    socket->close();
    socket->close();
    ASSERT_TRUE(server.waitFor(0, [](const WebSocketRecord& r) { return r.ended; }));
    EXPECT_EQ(server.connection(0).closeCode, 1000);
    EXPECT_EQ(server.connection(0).closeReason, "done");
    // After a close, a send is dropped without an error and adds nothing to the queued count.
    socket->send(std::string("late"));
    EXPECT_EQ(socket->queued(), 0);
    EXPECT_EQ(calls.closes, (std::vector<std::optional<VoiceRefusal>>{std::nullopt}));
}

TEST_F(VoiceSocketTest, TheServiceClosingFirstAlsoGivesOneClosed) {
    server.enqueue({.steps = {WebSocketStep::close(1000, "done")}});
    auto socket = connect();
    ASSERT_TRUE(calls.waitClosed());
    socket->close();
    ASSERT_TRUE(server.waitFor(0, [](const WebSocketRecord& r) { return r.ended; }));
    EXPECT_EQ(calls.lines(), (std::vector<std::string>{"open", "closed"}));
    EXPECT_EQ(calls.closes, (std::vector<std::optional<VoiceRefusal>>{std::nullopt}));
}

TEST_F(VoiceSocketTest, AMessageOverTheLimitEndsTheSocketOnce) {
    // The second message is 4194305 bytes, one more than the 4 MiB limit. The small one before it
    // must still be delivered, and the large one must not show up in the log.
    server.enqueue({.steps = {WebSocketStep::text("small"),
                              WebSocketStep::binary(std::string(4 * 1024 * 1024 + 1, 'x'))}});
    auto socket = connect();
    ASSERT_TRUE(calls.waitClosed());
    ASSERT_TRUE(server.waitFor(0, [](const WebSocketRecord& r) { return r.ended; }));
    EXPECT_EQ(calls.lines(), (std::vector<std::string>{"open", "text small", "closed"}));
}

TEST_F(VoiceSocketTest, ACutConnectionClosesWithNothing) {
    server.enqueue({.steps = {WebSocketStep::cut()}});
    auto socket = connect();
    ASSERT_TRUE(calls.waitClosed());
    EXPECT_EQ(calls.closes, (std::vector<std::optional<VoiceRefusal>>{std::nullopt}));
}

TEST_F(VoiceSocketTest, PingsEveryTwentySecondsOnTheRuntimeClock) {
    // Created before the socket so that its ping timer runs on the virtual clock. The ping itself
    // crosses a real connection, so after each advance the test waits for the server to count it.
    rt::test::World world;
    auto socket = connect();
    ASSERT_TRUE(calls.waitOpen());
    world.runUntilIdle();
    world.advance(rt::secs(19.9));
    EXPECT_EQ(server.connection(0).pings, 0u);
    world.advance(rt::secs(0.1));
    ASSERT_TRUE(server.waitFor(0, [](const WebSocketRecord& r) { return r.pings == 1; }));
    world.advance(rt::secs(20));
    ASSERT_TRUE(server.waitFor(0, [](const WebSocketRecord& r) { return r.pings == 2; }));
    socket->close();
    // Closing sets the closing timer on this world from the connection's own thread before the close frame
    // goes out: once the server has it, that timer is set, and the world ends after it.
    ASSERT_TRUE(server.waitFor(0, [](const WebSocketRecord& r) { return r.ended; }));
    // Sixty seconds would bring three more pings if the timer had outlived the close.
    world.advance(rt::secs(60));
    EXPECT_EQ(server.connection(0).pings, 2u);
}

TEST_F(VoiceSocketTest, TlsToAnUntrustedServerFails) {
    // The TLS handshake fails before any HTTP answer exists, so there is no status to report:
    // closed comes with nothing, and without an open before it.
    WebSocketServer secure({.tls = true});
    TandroVoiceAPI voice(makeClient("https://localhost:" + std::to_string(secure.port()), signedIn()),
                         std::nullopt, "macos", connector);
    auto socket = voice.connect(std::nullopt, calls.events());
    ASSERT_TRUE(calls.waitClosed());
    EXPECT_EQ(calls.lines(), std::vector<std::string>{"closed"});
    EXPECT_EQ(calls.closes, (std::vector<std::optional<VoiceRefusal>>{std::nullopt}));
    EXPECT_FALSE(secure.connection(0).opened);
}

// The socket's own rules, with the peer played by hand.
struct VoiceSocketLogic : ::testing::Test {
    // The order of these members matters: making the socket needs the connector and the recorder,
    // and it is what creates the task fetched last with at(0).
    platform::FakeWebSocketConnector connector;
    Calls calls;
    std::shared_ptr<URLSessionVoiceSocket> socket =
        URLSessionVoiceSocket::make(connector, {.url = "wss://voice.example/"}, calls.events());
    std::shared_ptr<platform::FakeWebSocketTask> task = connector.tasks().at(0);

    // A socket nobody closes lives as long as its connection, which the fake never ends.
    ~VoiceSocketLogic() override { socket->close(); }
};

TEST_F(VoiceSocketLogic, NothingIsDeliveredAfterClosed) {
    task->open();
    task->receive(platform::WebSocketMessage::text("before"));
    socket->close();
    // Already read when the close came: the task still hands them over before it completes.
    task->receive(platform::WebSocketMessage::text("late"));
    task->receive(platform::WebSocketMessage::binary("late"));
    task->completeCancel();
    EXPECT_EQ(calls.lines(), (std::vector<std::string>{"open", "text before", "closed"}));
}

TEST_F(VoiceSocketLogic, CloseBeforeTheOpenCancelsOnceAndTheOpenNeverComes) {
    socket->close();
    socket->close();
    // The open arrives after the close and must be ignored, and the second close must not cancel
    // the task again.
    task->open();
    EXPECT_EQ(task->cancels(), (std::vector<std::pair<std::uint16_t, std::string>>{{1000, "done"}}));
    EXPECT_EQ(calls.lines(), std::vector<std::string>{"closed"});
}

TEST_F(VoiceSocketLogic, QueuedCountsUtf8BytesUntilTheWriteCompletes) {
    task->open();
    socket->send(std::string("0123456789"));
    EXPECT_EQ(socket->queued(), 10);
    // One byte for h and two for the accented letter make 3, so the count goes from 10 to 13. Each
    // completed write takes off its own message's size, leaving 3 and then 0; a failed write
    // releases its bytes as well.
    socket->send(std::string("h\xC3\xA9"));
    EXPECT_EQ(socket->queued(), 13);
    task->completeWrite();
    EXPECT_EQ(socket->queued(), 3);
    task->completeWrite(false);
    EXPECT_EQ(socket->queued(), 0);
    socket->close();
    socket->send(Bytes(5));
    EXPECT_EQ(socket->queued(), 0);
    EXPECT_EQ(task->sent().size(), 2u);
}

TEST_F(VoiceSocketLogic, AFailedPingEndsTheSocket) {
    rt::test::World world;
    // The fixture's socket was made before this world, so a second one is needed for virtual
    // pings; its task is at index 1. The first was not opened and adds nothing to the shared log.
    auto fresh = URLSessionVoiceSocket::make(connector, {.url = "wss://voice.example/"}, calls.events());
    auto live = connector.tasks().at(1);
    live->open();
    world.advance(rt::secs(20));
    ASSERT_EQ(live->pendingPings(), 1u);
    live->answerPing(true);
    world.advance(rt::secs(20));
    ASSERT_EQ(live->pendingPings(), 1u);
    live->answerPing(false);
    EXPECT_EQ(calls.lines(), (std::vector<std::string>{"open", "closed"}));
    world.advance(rt::secs(60));
    EXPECT_EQ(live->pendingPings(), 0u);
}

TEST_F(VoiceSocketLogic, ARefusalComesFromTheAnswerBeforeTheOpenOnly) {
    task->fail({platform::WebSocketError::Code::refused, "403"}, 403);
    EXPECT_EQ(calls.closes, (std::vector<std::optional<VoiceRefusal>>{VoiceRefusal{403, std::nullopt}}));
    // The first recorder already holds the 403. This socket fails after opening, and its closed
    // must carry no refusal.
    Calls after;
    auto other = URLSessionVoiceSocket::make(connector, {.url = "wss://voice.example/"}, after.events());
    auto opened = connector.tasks().at(1);
    opened->open();
    opened->fail({platform::WebSocketError::Code::connectionLost, ""});
    EXPECT_EQ(after.closes, (std::vector<std::optional<VoiceRefusal>>{std::nullopt}));
}

} // namespace
} // namespace tandro

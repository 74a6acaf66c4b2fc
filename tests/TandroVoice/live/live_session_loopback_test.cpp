// The live session end to end against the loopback WebSocket server, which plays the live voice service.
// The session runs on the test world's main queue (virtual clock); the socket's I/O is real.

#include "TandroVoice/live/live_voice_session.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "tests/TandroVoice/live/live_session_fakes.hpp"
#include "tests/support/web_socket_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tandro::voice {
namespace {

using tandro::test::WebSocketRecord;
using tandro::test::WebSocketScript;
using tandro::test::WebSocketServer;
using tandro::test::WebSocketStep;
using Failure = LiveVoiceSession::Failure;

// The resume token in here is the one the reconnect test expects back in the query of its second
// connection.
constexpr const char* readyText = R"({"type":"ready","session":"s1","voice":"Ava","resume":"tok-r",)"
                                  R"("capabilities":["stamped-audio","metrics"],"limits":{}})";

// One session wired to a real local server and a fake audio port. Tests queue a script for each
// expected connection first, then start the session and wait with pump or serverHas, because the
// socket's events arrive in real time while the session's timers follow the virtual clock.
struct LoopbackTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped{sink};
    WebSocketServer server;
    std::shared_ptr<platform::WebSocketConnector> connector = platform::makeBeastWebSocketConnector();
    std::shared_ptr<test::FakeAudioPort> audio = std::make_shared<test::FakeAudioPort>();
    // Has to stay the last member: its initialiser reads the server's address, the audio port and
    // the connector, which must exist by then. Members are destroyed in reverse, so the session's
    // reference also goes before the world it runs on.
    std::shared_ptr<LiveVoiceSession> session = [this] {
        LiveVoiceSession::Options o{.url = server.url() + "/api/live",
                                    .token = "tok",
                                    .client = "desktop",
                                    .proactive = false,
                                    .appVersion = "1.2",
                                    .openedBy = "key",
                                    .otherAudio = std::nullopt,
                                    .conversation = LiveHelloConversation{LiveTrigger::key, true}};
        // Keeps network changes on the machine running the test out of the session.
        o.foundation.watchNetwork = false;
        return LiveVoiceSession::make(std::move(o), audio, nullptr, connector);
    }();

    ~LoopbackTest() override {
        session->close();
        // Work queued by the close has to run while the world and the fixture's members are still
        // alive.
        world.runUntilIdle();
    }

    /// Runs the main queue until `done` (bounded real time: the socket's events come from its own thread).
    bool pump(const std::function<bool()>& done) {
        // Measured on the real clock. The virtual one moves only when a test advances it, so a
        // long wait here doesn't set off the session's own timeouts.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            world.runUntilIdle();
            if (done()) {
                return true;
            }
            // Gives the socket's thread time to deliver something before the queue is run again.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool serverHas(std::size_t connection, const std::function<bool(const WebSocketRecord&)>& done) {
        return pump([&] {
            // A connection may not have been made yet, so a missing index means keep waiting, not
            // failure.
            const auto all = server.connections();
            return all.size() > connection && done(all[connection]);
        });
    }
    static bool hasText(const WebSocketRecord& r, const std::string& text) {
        // Compares the whole text, so the order of the JSON fields matters.
        return std::find(r.texts.begin(), r.texts.end(), text) != r.texts.end();
    }
};

TEST_F(LoopbackTest, AFreshConversationTalksTheWholeScript) {
    const Bytes voice = LiveWire::voiceMessage("m1", Bytes(960, 0));
    // The server holds back "ready" until the hello has come in, then sends one voice message
    // marked m1.
    server.enqueue({.steps = {WebSocketStep::waitForMessages(1), WebSocketStep::text(readyText),
                              WebSocketStep::binary(std::string(voice.begin(), voice.end()))}});
    std::vector<std::string> dropped;
    session->onDropped = [&](const std::string& why) { dropped.push_back(why); };
    auto out = test::launch(session->start());
    ASSERT_TRUE(pump([&] { return out->done; }));
    ASSERT_TRUE(out->ok) << out->text;

    auto record = server.connection(0);
    EXPECT_EQ(record.path, "/api/live");
    EXPECT_EQ(record.header("Authorization"), "Bearer tok");
    ASSERT_FALSE(record.texts.empty());
    // An exact match: a field added to the hello or moved within it fails here.
    EXPECT_EQ(record.texts[0],
              R"({"type":"hello","client":"desktop","proactive":false,"appVersion":"1.2",)"
              R"("openedBy":"key","protocol":2,"trigger":"key","onScreen":true,)"
              R"("capabilities":["stamped-audio","metrics","prewarm","standby"],"micGuard":true})");

    // The assistant's voice is played; "played" goes up only once the port has played it.
    ASSERT_TRUE(pump([&] { return audio->plays.size() == 1; }));
    EXPECT_FALSE(hasText(server.connection(0), R"({"type":"played","mark":"m1"})"));
    // The id is whatever the session chose when it called play. The session has to map it back to
    // the mark m1.
    audio->report(audio->plays[0].first);
    ASSERT_TRUE(serverHas(
        0, [](const WebSocketRecord& r) { return hasText(r, R"({"type":"played","mark":"m1"})"); }));

    // Microphone blocks leave stamped.
    audio->speak(0.1f);
    // The second block is the telling one, since the first has zero for both its sequence number
    // and its sample position.
    audio->speak(0.1f);
    ASSERT_TRUE(serverHas(0, [](const WebSocketRecord& r) { return r.binaries.size() == 2; }));
    record = server.connection(0);
    const std::string& second = record.binaries[1];
    // 10 bytes of header and 3200 of audio.
    ASSERT_EQ(second.size(), 3210u);
    // Kind 3, seq 1, capture sample 1600, flags: speech.
    EXPECT_EQ(second.substr(0, 10), std::string("\x03\x01\x00\x00\x00\x40\x06\x00\x00\x02", 10));

    // Pings every 5 s; the silent line is given up at 15 s.
    const auto pings = [](const WebSocketRecord& r) {
        return std::count(r.texts.begin(), r.texts.end(), std::string(R"({"type":"ping"})"));
    };
    // The script has no answer to pings, so the line stays silent from here on. Each step waits
    // until the server has the ping before the clock moves again, otherwise the 15 s could pass
    // with pings still unsent.
    world.advance(rt::secs(5));
    ASSERT_TRUE(serverHas(0, [&](const WebSocketRecord& r) { return pings(r) == 1; }));
    world.advance(rt::secs(5));
    ASSERT_TRUE(serverHas(0, [&](const WebSocketRecord& r) { return pings(r) == 2; }));
    EXPECT_TRUE(dropped.empty());
    world.advance(rt::secs(5));
    // Checked without pumping, as the callback runs while the clock advances. The close below
    // crosses the real socket and has to be waited for.
    EXPECT_EQ(dropped, std::vector<std::string>{"no answer from the line"});
    ASSERT_TRUE(serverHas(0, [](const WebSocketRecord& r) { return r.ended; }));
    EXPECT_EQ(server.connection(0).closeCode, 1001);
}

TEST_F(LoopbackTest, ADroppedLineIsResumedWithItsToken) {
    // Scripts are used in connection order: the first line hands out the token and is then cut,
    // the second answers as resumed.
    server.enqueue({.steps = {WebSocketStep::waitForMessages(1), WebSocketStep::text(readyText),
                              WebSocketStep::waitForMessages(3), WebSocketStep::cut()}});
    server.enqueue(
        {.steps = {WebSocketStep::waitForMessages(1),
                   WebSocketStep::text(R"({"type":"ready","session":"s1","voice":"Ava","resumed":true})")}});
    std::vector<std::string> dropped;
    session->onDropped = [&](const std::string& why) { dropped.push_back(why); };
    auto out = test::launch(session->start());
    ASSERT_TRUE(pump([&] { return out->done; }));
    ASSERT_TRUE(out->ok) << out->text;
    ASSERT_TRUE(pump([&] { return !dropped.empty(); }));
    // The session doesn't reconnect by itself in this test. Passing true asks for a resume, which
    // puts the token from the first "ready" into the query.
    auto resumed = test::launch(session->connect(true));
    ASSERT_TRUE(pump([&] { return resumed->done; }));
    EXPECT_TRUE(resumed->ok) << resumed->text;
    EXPECT_EQ(server.connection(1).query, "resume=tok-r");
    EXPECT_TRUE(session->lineUp);
}

TEST_F(LoopbackTest, NoReadyWithinEightSecondsTimesOutAndClosesTheLine) {
    // An empty script accepts the connection but never sends "ready".
    server.enqueue({});
    auto out = test::launch(session->connect(false));
    // The clock stands still until the hello has arrived, so the connection is known to be up and
    // what runs out is the wait for "ready".
    ASSERT_TRUE(serverHas(0, [](const WebSocketRecord& r) { return r.messages == 1; }));
    world.advance(rt::secs(7.9));
    EXPECT_FALSE(out->done);
    // 7.9 s and 0.1 s make exactly 8 s, the moment the wait ends.
    world.advance(rt::secs(0.1));
    ASSERT_TRUE(pump([&] { return out->done; }));
    EXPECT_EQ(out->failure, Failure::Kind(Failure::Timeout{}));
    ASSERT_TRUE(serverHas(0, [](const WebSocketRecord& r) { return r.ended; }));
    EXPECT_EQ(server.connection(0).closeCode, 1001);
}

TEST_F(LoopbackTest, EndReachesTheServerBehindASlowWrite) {
    // The server reads one message every 100 ms, so the long sentences are still being written when the
    // conversation ends: metrics and "end" queue behind them and must still go out before the close.
    server.enqueue({.readPause = std::chrono::milliseconds(100),
                    .steps = {WebSocketStep::waitForMessages(1), WebSocketStep::text(readyText)}});
    auto out = test::launch(session->start());
    ASSERT_TRUE(pump([&] { return out->done; }));
    ASSERT_TRUE(out->ok) << out->text;
    // Four sentences of 3 MiB each, far more than the server takes in before end is called.
    for (int i = 0; i < 4; ++i) {
        session->say(std::string(3 * 1024 * 1024, 'a'));
    }
    session->end();
    ASSERT_TRUE(serverHas(0, [](const WebSocketRecord& r) { return r.ended; }));
    const auto record = server.connection(0);
    // At least the hello, the metrics and the end. The last two are then looked up from the back,
    // so the sentences before them don't matter.
    ASSERT_GE(record.texts.size(), 3u);
    EXPECT_NE(record.texts[record.texts.size() - 2].find(R"("type":"metrics")"), std::string::npos);
    // The end message has 14 characters, so comparing up to 40 still catches anything extra after
    // it.
    EXPECT_EQ(record.texts.back().substr(0, 40), R"({"type":"end"})"); // a sentence would print megabytes
    EXPECT_EQ(record.closeCode, 1001);
}

TEST_F(LoopbackTest, AnUnauthorisedUpgradeAsksForSignIn) {
    // Refuses the WebSocket upgrade itself with status 401, so the line never opens and no hello
    // is sent.
    server.enqueue({.refuse = 401});
    auto out = test::launch(session->start());
    ASSERT_TRUE(pump([&] { return out->done; }));
    // The status stays in the failure's kind, while its text is a sentence that can be shown to
    // the user.
    EXPECT_EQ(out->failure, Failure::Kind(Failure::Rejected{401}));
    EXPECT_EQ(out->text, "This device isn't signed in.");
    EXPECT_TRUE(session->ended);
}

} // namespace
} // namespace tandro::voice

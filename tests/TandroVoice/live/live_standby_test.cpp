/*
 * Drives the spare connection that is kept open ahead of a conversation, on a fake connector and a
 * virtual clock. A line is connecting until the server's ok makes it ready. Taking it hands the
 * socket to the caller and opens a replacement half a second later, while a failure closes it and
 * reopens after a growing delay. The tests play the server through reply and ok and run the queue
 * after each event, because the standby reacts there and not inline. The last test joins the
 * standby to a real session.
 */
#include "TandroVoice/live/live_standby.hpp"
#include "TandroVoice/live/live_voice_session.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "platform/websocket/fake_web_socket.hpp"
#include "tests/TandroVoice/live/live_session_fakes.hpp"

#include <gtest/gtest.h>

namespace tandro::voice {
namespace {

using platform::FakeWebSocketTask;
using platform::WebSocketError;
using platform::WebSocketMessage;
using State = LiveStandby::State;
using Cancels = std::vector<std::pair<std::uint16_t, std::string>>;

const LiveStandby::Config config{"wss://live.example/api/live", "tok", "desktop", "1.2"};

rt::Task<LiveStandby::Config> fixedConfig() {
    co_return config;
}
// The shot is taken by value so that it lives in the coroutine's frame during the wait. A
// reference could outlive the source that passed it.
rt::Task<LiveStandby::Config> awaitedConfig(rt::OneShot<LiveStandby::Config> shot) {
    auto value = co_await shot.wait();
    co_return value;
}

// Every standby made here shares one connector, so the line numbers in a test follow the order in
// which lines were opened.
struct StandbyTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped{sink};
    std::shared_ptr<platform::FakeWebSocketConnector> connector =
        std::make_shared<platform::FakeWebSocketConnector>();
    // Filled in once a standby sets up its path watch, then called by tests to report a network.
    // It is declared before standby, whose initialiser runs made.
    std::function<void(LivePathPolicy::Path)> path;
    std::shared_ptr<LiveStandby> standby = made([] { return fixedConfig(); });

    std::shared_ptr<LiveStandby> made(LiveStandby::ConfigSource source) {
        auto s = LiveStandby::make(std::move(source), connector);
        // Replaces the real network watch. The standby gets a null watch and the test keeps the
        // report function, which it can still call after a stop.
        s->makePathWatch = [this](std::function<void(LivePathPolicy::Path)> report) {
            path = std::move(report);
            return std::unique_ptr<LivePathWatch>();
        };
        return s;
    }
    // Counts the lines ever opened, closed ones included, so a reopen shows as one more.
    std::size_t lines() const { return connector->tasks().size(); }
    std::shared_ptr<FakeWebSocketTask> line(std::size_t i) { return connector->tasks().at(i); }
    void reply(std::size_t i, const std::string& text) {
        line(i)->receive(WebSocketMessage::text(text));
        world.runUntilIdle();
    }
    void ok(std::size_t i) { reply(i, R"({"type":"standby","ok":true})"); }
};

TEST_F(StandbyTest, StartOpensOneLineThatIsReadyOnTheServersOk) {
    // Before a start this is not a miss, as no line was expected. The same call while connecting,
    // further down, does count.
    EXPECT_EQ(standby->take(), nullptr);
    EXPECT_EQ(standby->misses(), 0);
    standby->start();
    // A second start must not open a second line.
    standby->start();
    world.runUntilIdle();
    ASSERT_EQ(lines(), 1u);
    EXPECT_EQ(standby->state(), State::connecting);
    EXPECT_EQ(line(0)->request.url, config.url);
    EXPECT_EQ(line(0)->request.headers, (platform::WebSocketHeaders{{"Authorization", "Bearer tok"}}));
    EXPECT_EQ(line(0)->resumes(), 1);
    EXPECT_EQ(line(0)->sent(), (std::vector<WebSocketMessage>{WebSocketMessage::text(
                                   R"({"type":"standby","client":"desktop","appVersion":"1.2"})")}));
    EXPECT_EQ(standby->take(), nullptr);
    EXPECT_EQ(standby->misses(), 1);
    ok(0);
    EXPECT_EQ(standby->state(), State::ready);
    EXPECT_TRUE(sink->contains("[standby] ready"));
}

// Mend: a refused or failed line is closed with 1001 before the back-off.
TEST_F(StandbyTest, ARefusedOrFailedLineIsClosedAndBacksOffOneThenTwoSeconds) {
    standby->start();
    world.runUntilIdle();
    reply(0, R"({"type":"standby","ok":false})");
    EXPECT_EQ(standby->state(), State::backingOff);
    EXPECT_TRUE(sink->contains("[standby] didn't open:"));
    EXPECT_EQ(line(0)->cancels(), (Cancels{{1001, ""}}));
    EXPECT_EQ(standby->task(), nullptr);
    // The first failure waits 1 s, so nothing opens at 0.9 s and the second line is there at 1.0
    // s. The next failure doubles the wait to 2 s.
    world.advance(rt::secs(0.9));
    EXPECT_EQ(lines(), 1u);
    world.advance(rt::secs(0.1));
    ASSERT_EQ(lines(), 2u);
    // The right words in a binary message are no ok: it counts as the second failure.
    line(1)->receive(WebSocketMessage::binary("\"standby\" \"ok\":true"));
    world.runUntilIdle();
    EXPECT_EQ(line(1)->cancels(), (Cancels{{1001, ""}}));
    world.advance(rt::secs(1.9));
    EXPECT_EQ(lines(), 2u);
    world.advance(rt::secs(0.1));
    ASSERT_EQ(lines(), 3u);
    line(2)->fail({WebSocketError::Code::cannotConnect, "refused"});
    world.runUntilIdle();
    EXPECT_EQ(line(2)->cancels(), (Cancels{{1001, ""}}));
    EXPECT_EQ(standby->failures(), 3);
    world.advance(rt::secs(4));
    ASSERT_EQ(lines(), 4u);
    ok(3);
    // One success clears the count.
    EXPECT_EQ(standby->failures(), 0);
}

TEST_F(StandbyTest, TakeHandsOverTheReadyLineAndAFreshOneOpensHalfASecondLater) {
    standby->start();
    world.runUntilIdle();
    ok(0);
    auto taken = standby->take();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->task(), line(0));
    EXPECT_EQ(standby->hits(), 1);
    // Reported as connecting at once, though the next line opens only after half a second. A take
    // in that gap finds nothing and is a miss.
    EXPECT_EQ(standby->state(), State::connecting);
    EXPECT_TRUE(sink->contains("[standby] taken for a conversation"));
    EXPECT_EQ(standby->take(), nullptr);
    EXPECT_EQ(standby->misses(), 1);
    world.advance(rt::secs(0.4));
    EXPECT_EQ(lines(), 1u);
    world.advance(rt::secs(0.1));
    EXPECT_EQ(lines(), 2u);
    // The line now belongs to the taker, so opening a replacement must not close it.
    EXPECT_TRUE(line(0)->cancels().empty());
}

// Mend: a stop within the half second after a take is not undone by the reopen.
TEST_F(StandbyTest, AStopRightAfterATakeStaysStopped) {
    standby->start();
    world.runUntilIdle();
    ok(0);
    auto taken = standby->take();
    // Stops 0.2 s into the half-second wait, then runs well past it: the pending reopen has to
    // notice the stop.
    world.advance(rt::secs(0.2));
    standby->stop();
    world.advance(rt::secs(5));
    EXPECT_EQ(lines(), 1u);
    EXPECT_EQ(standby->state(), State::off);
}

TEST_F(StandbyTest, PrewarmIsSentOnAReadyLineAtMostOnceASecond) {
    standby->start();
    world.runUntilIdle();
    // The line is still connecting, so this call is neither sent nor kept for later.
    standby->prewarm("wake", 8000);
    EXPECT_EQ(standby->prewarms(), 0);
    ok(0);
    standby->prewarm("wake", 8000);
    world.advance(rt::secs(0.5));
    // Only 0.5 s after the last one, so it is dropped, even with another trigger.
    standby->prewarm("key", 8000);
    EXPECT_EQ(standby->prewarms(), 1);
    const auto sent = line(0)->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].data, R"({"type":"prewarm","trigger":"wake","ttlMs":8000})");
    EXPECT_TRUE(sink->contains("[standby] prewarm (wake)"));
    // 9.9 s have now passed since the prewarm that was sent, and the next step makes it 10 s,
    // where it stops being recent. The dropped call at 0.5 s doesn't extend this.
    world.advance(rt::secs(9.4));
    EXPECT_TRUE(standby->recentlyPrewarmed());
    world.advance(rt::secs(0.1));
    EXPECT_FALSE(standby->recentlyPrewarmed());
}

TEST_F(StandbyTest, AStopWhileTheConfigurationIsOnItsWayLeavesNothingBehind) {
    rt::OneShot<LiveStandby::Config> shot;
    // A second standby whose configuration waits for the shot. The fixture's own is never started,
    // so any line seen here would come from this one.
    auto slow = made([shot] { return awaitedConfig(shot); });
    slow->start();
    world.runUntilIdle();
    slow->stop();
    // The configuration arrives after the stop, so the standby has to check its state again after
    // the wait before it connects.
    shot.resolve(config);
    world.runUntilIdle();
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(slow->state(), State::off);
}

TEST_F(StandbyTest, AReadyLineIsPingedEveryFifteenSecondsAndAFailedPingReopens) {
    standby->start();
    world.runUntilIdle();
    ok(0);
    world.advance(rt::secs(14.9));
    EXPECT_EQ(line(0)->pendingPings(), 0u);
    world.advance(rt::secs(0.1));
    ASSERT_EQ(line(0)->pendingPings(), 1u);
    // An answered ping keeps the line, and the next one is due 15 s later. When that fails, the
    // line is treated like any other failure and reopens after 1 s.
    line(0)->answerPing(true);
    world.advance(rt::secs(15));
    line(0)->answerPing(false);
    world.runUntilIdle();
    EXPECT_TRUE(sink->contains("[standby] dropped; reopening"));
    EXPECT_EQ(standby->state(), State::backingOff);
    world.advance(rt::secs(1));
    EXPECT_EQ(lines(), 2u);
}

TEST_F(StandbyTest, ANetworkChangeReopensAtOnceWithTheBackOffReset) {
    standby->start();
    world.runUntilIdle();
    ASSERT_TRUE(path);
    // The first report only sets the network to compare with and opens nothing.
    path({true, {"eth0"}});
    line(0)->fail({WebSocketError::Code::connectionLost, ""});
    world.runUntilIdle();
    EXPECT_EQ(standby->state(), State::backingOff);
    // The clock has not moved since the failure, so the second line is owed to the change of
    // interface, not to the 1 s delay running out.
    path({true, {"wlan0"}});
    world.runUntilIdle();
    EXPECT_EQ(lines(), 2u);
    EXPECT_EQ(standby->failures(), 0);
    EXPECT_TRUE(sink->contains("[standby] the network changed; reopening on the new path"));
    standby->stop();
    // A report that comes after the stop must open nothing.
    path({true, {"eth0"}});
    world.runUntilIdle();
    EXPECT_EQ(lines(), 2u);
}

TEST_F(StandbyTest, ASessionAdoptsTheReadyLineAndHearsWhatWaitedOnIt) {
    standby->start();
    world.runUntilIdle();
    ok(0);
    // Sent before anyone took the line: it waits for the taker.
    line(0)->receive(WebSocketMessage::text(R"({"type":"stt","state":"open"})"));
    auto audio = std::make_shared<test::FakeAudioPort>();
    LiveVoiceSession::Options o{.url = config.url,
                                .token = "tok",
                                .client = "desktop",
                                .proactive = false,
                                .appVersion = "1.2",
                                .openedBy = "wake",
                                .otherAudio = std::nullopt,
                                .conversation = LiveHelloConversation{LiveTrigger::wake, false}};
    o.foundation.watchNetwork = false;
    // Asked when the session connects. The standby is copied into the capture because a member
    // can't be captured by its own name, and the copy keeps it alive as long as the session may
    // call this.
    o.foundation.adoptSocket = [standby = standby] { return standby->take(); };
    auto session = LiveVoiceSession::make(o, audio, nullptr, connector);
    std::vector<std::string> seen;
    session->onMessage = [&](const LiveServerMessage& m) {
        seen.push_back(m.is<LiveServerMessage::SttOpen>() ? "stt" : "other");
    };
    auto out = test::launch(session->connect(false));
    world.runUntilIdle();
    EXPECT_TRUE(session->usedStandby);
    // Still one from the standby: the session must not start a socket that is already running.
    EXPECT_EQ(line(0)->resumes(), 1);
    line(0)->receive(WebSocketMessage::text(R"({"type":"ready","session":"s","voice":"v"})"));
    // Long enough for the half-second reopen as well, which accounts for the second line counted
    // below.
    world.advance(rt::secs(1));
    EXPECT_TRUE(out->ok) << out->text;
    // The message that waited on the line comes first and "ready" after it, so adopting a line
    // neither loses nor reorders what the server sent.
    EXPECT_EQ(seen, (std::vector<std::string>{"stt", "other"}));
    // The standby opened its next line; the session's line is the adopted one.
    EXPECT_EQ(lines(), 2u);
    EXPECT_EQ(session->task()->task(), line(0));
    EXPECT_EQ(session->sessionMetrics().standby, true);
}

} // namespace
} // namespace tandro::voice

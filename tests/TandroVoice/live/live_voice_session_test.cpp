#include "TandroVoice/live/live_voice_session.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "platform/websocket/fake_web_socket.hpp"
#include "tests/TandroVoice/live/live_session_fakes.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace tandro::voice {
namespace {

using platform::FakeWebSocketTask;
using platform::WebSocketError;
using platform::WebSocketMessage;
using test::FakeAudioPort;
using test::launch;
using test::Outcome;
using Failure = LiveVoiceSession::Failure;

// Its stamped-audio entry selects the numbered frame layout, and its limits mark a server that
// keeps a conversation. followUpMs is 9000 rather than the default 10000, so a test can tell that
// the value was really read.
constexpr const char* readyText =
    R"({"type":"ready","session":"s1","voice":"Ava","frameToken":"ft",)"
    R"("resume":"r1","capabilities":["stamped-audio","drop-markers","metrics"],)"
    R"("limits":{"followUpMs":9000}})";

std::string type(const std::string& text) {
    const auto value = boost::json::parse(text);
    return std::string(value.as_object().at("type").as_string());
}

struct SessionTest : ::testing::Test {
    // Members are destroyed in reverse order, so the world, declared first, is still there while
    // the sink, the connector and the audio port are released.
    rt::test::World world;
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    // Built from sink, so it has to be declared after it.
    log::ScopedSink scoped{sink};
    std::shared_ptr<platform::FakeWebSocketConnector> connector =
        std::make_shared<platform::FakeWebSocketConnector>();
    std::shared_ptr<FakeAudioPort> audio = std::make_shared<FakeAudioPort>();

    static LiveVoiceSession::Options options() {
        LiveVoiceSession::Options o{.url = "wss://live.example/api/live",
                                    .token = "tok",
                                    .client = "desktop",
                                    .proactive = true,
                                    .appVersion = "1.2",
                                    .openedBy = "key",
                                    .otherAudio = std::nullopt,
                                    .conversation = LiveHelloConversation{LiveTrigger::key, false}};
        // Keeps the machine's own network out of the results; the network test turns this on and
        // supplies its own watch.
        o.foundation.watchNetwork = false;
        return o;
    }
    // Hands in no preroll; the wake-ear test builds its session itself to pass one. The connector
    // is read at the time of the call, so replacing the member gives the next session an empty
    // list of lines.
    std::shared_ptr<LiveVoiceSession> make(LiveVoiceSession::Options o = options()) {
        return LiveVoiceSession::make(std::move(o), audio, nullptr, connector);
    }
    std::shared_ptr<FakeWebSocketTask> line(std::size_t i) { return connector->tasks().at(i); }
    // Text messages only. Audio goes through binaries, so a test can check either stream without
    // caring how the two interleave.
    std::vector<std::string> types(std::size_t i) {
        std::vector<std::string> out;
        for (const auto& m : line(i)->sent()) {
            if (m.kind == WebSocketMessage::Kind::text) {
                out.push_back(type(m.data));
            }
        }
        return out;
    }
    std::vector<std::string> texts(std::size_t i) {
        std::vector<std::string> out;
        for (const auto& m : line(i)->sent()) {
            if (m.kind == WebSocketMessage::Kind::text) {
                out.push_back(m.data);
            }
        }
        return out;
    }
    std::vector<Bytes> binaries(std::size_t i) {
        std::vector<Bytes> out;
        for (const auto& m : line(i)->sent()) {
            if (m.kind == WebSocketMessage::Kind::binary) {
                out.emplace_back(m.data.begin(), m.data.end());
            }
        }
        return out;
    }
    // Runs the world before returning, so replies and callbacks set off by the message can be
    // checked right after the call.
    void serverSays(std::size_t i, const std::string& text) {
        line(i)->receive(WebSocketMessage::text(text));
        world.runUntilIdle();
    }
    /// A started conversation whose line 0 is up.
    std::shared_ptr<LiveVoiceSession> upAndRunning(LiveVoiceSession::Options o = options()) {
        auto session = make(std::move(o));
        auto out = launch(session->start());
        world.runUntilIdle();
        line(0)->open();
        serverSays(0, readyText);
        // EXPECT and not ASSERT: an ASSERT returns without a value, which doesn't compile in a
        // function that returns a session.
        EXPECT_TRUE(out->ok) << out->text;
        return session;
    }
};

TEST_F(SessionTest, StartSendsTheHelloAndEndsAtReady) {
    auto session = make();
    auto out = launch(session->start());
    world.runUntilIdle();
    ASSERT_EQ(connector->tasks().size(), 1u);
    EXPECT_EQ(line(0)->resumes(), 1);
    EXPECT_EQ(line(0)->request.url, "wss://live.example/api/live");
    EXPECT_EQ(line(0)->request.headers, (platform::WebSocketHeaders{{"Authorization", "Bearer tok"}}));
    EXPECT_EQ(line(0)->request.maxMessageSize, 4u * 1024 * 1024);
    EXPECT_EQ(audio->starts, 1);
    // The hello is handed to the socket before open is called, and the microphone has already
    // started, so neither waits for the server's ready.
    EXPECT_EQ(texts(0),
              (std::vector<std::string>{
                  R"({"type":"hello","client":"desktop","proactive":true,"appVersion":"1.2",)"
                  R"("openedBy":"key","protocol":2,"trigger":"key","onScreen":false,)"
                  R"("capabilities":["stamped-audio","metrics","prewarm","standby"],"micGuard":true})"}));
    // Sending the hello doesn't finish start; it stays pending until the ready arrives.
    EXPECT_FALSE(out->done);
    line(0)->open();
    serverSays(0, readyText);
    ASSERT_TRUE(out->ok) << out->text;
    EXPECT_TRUE(session->lineUp);
    EXPECT_EQ(session->sessionId, "s1");
    EXPECT_EQ(session->resumeToken, "r1");
    EXPECT_EQ(session->frameToken, "ft");
    EXPECT_TRUE(session->lastReadyHadConversation);
    ASSERT_TRUE(session->limits);
    EXPECT_EQ(session->limits->followUpMs, 9000);
    // After ready: the mute state and the first session metrics.
    EXPECT_EQ(types(0), (std::vector<std::string>{"hello", "mute", "metrics"}));
}

TEST_F(SessionTest, NoReadyWithinEightSecondsIsATimeout) {
    auto session = make();
    auto out = launch(session->connect(false));
    world.runUntilIdle();
    // 7.9 s is still inside the wait, and the further 0.1 s lands exactly on the limit, which
    // already counts as a timeout.
    world.advance(rt::secs(7.9));
    EXPECT_FALSE(out->done);
    world.advance(rt::secs(0.1));
    ASSERT_TRUE(out->done);
    EXPECT_EQ(out->failure, Failure::Kind(Failure::Timeout{}));
    EXPECT_EQ(out->text, "The live line didn't answer.");
    EXPECT_EQ(line(0)->cancels(), (std::vector<std::pair<std::uint16_t, std::string>>{{1001, ""}}));
    EXPECT_EQ(session->task(), nullptr);
    // A ready after the timer finds nothing waiting.
    line(0)->receive(WebSocketMessage::text(readyText));
    world.runUntilIdle();
    EXPECT_FALSE(session->lineUp);
}

// Mend: the accepted upgrade's 101 is no refusal; a close before ready is `closed`.
TEST_F(SessionTest, ACloseAfterTheUpgradeBeforeReadyIsClosedNotRefused) {
    auto session = make();
    auto out = launch(session->connect(false));
    world.runUntilIdle();
    line(0)->open();
    line(0)->closeFromPeer(1011, "busy");
    world.runUntilIdle();
    ASSERT_TRUE(out->done);
    ASSERT_TRUE(out->failure);
    EXPECT_TRUE(std::holds_alternative<Failure::Closed>(*out->failure)) << out->text;
    EXPECT_EQ(session->closeReason, "busy");
}

TEST_F(SessionTest, ARefusedUpgradeIsRejectedWithItsStatus) {
    struct Case {
        int status;
        const char* text;
    };
    for (const Case& c : {Case{401, "This device isn't signed in."},
                          Case{503, "The live line refused the connection (503)."}}) {
        // A new connector for each case, so that line(0) is this case's socket and not the one
        // left from the case before.
        connector = std::make_shared<platform::FakeWebSocketConnector>();
        auto session = make();
        auto out = launch(session->connect(false));
        world.runUntilIdle();
        // The HTTP status travels beside the socket error and ends up in Rejected. 401 has a
        // sentence of its own, while 503 is quoted in the general one.
        line(0)->fail({WebSocketError::Code::refused, ""}, c.status);
        world.runUntilIdle();
        ASSERT_TRUE(out->done);
        EXPECT_EQ(out->failure, Failure::Kind(Failure::Rejected{c.status}));
        EXPECT_EQ(out->text, c.text);
    }
}

// Mend: a connect whose wait is taken over by a newer connect ends instead of hanging.
TEST_F(SessionTest, ASupersededConnectEndsClosedEnded) {
    auto session = make();
    auto first = launch(session->connect(false));
    world.runUntilIdle();
    auto second = launch(session->connect(false));
    world.runUntilIdle();
    ASSERT_TRUE(first->done);
    EXPECT_EQ(first->failure, Failure::Kind(Failure::Closed{"ended"}));
    EXPECT_EQ(line(0)->cancels().size(), 1u);
    serverSays(1, readyText);
    EXPECT_TRUE(second->ok) << second->text;
}

// Mend: a shutdown while a connect waits ends that connect too.
TEST_F(SessionTest, AShutdownDuringTheWaitEndsTheConnect) {
    auto session = make();
    auto out = launch(session->connect(false));
    world.runUntilIdle();
    session->close();
    world.runUntilIdle();
    ASSERT_TRUE(out->done);
    EXPECT_EQ(out->failure, Failure::Kind(Failure::Closed{"ended"}));
    // Closing is lasting: a connect made afterwards ends with the same failure as the one that was
    // interrupted.
    auto again = launch(session->connect(false));
    world.runUntilIdle();
    EXPECT_EQ(again->failure, Failure::Kind(Failure::Closed{"ended"}));
}

TEST_F(SessionTest, FailDuringTheWaitEndsTheConnectWithoutOnClosed) {
    auto session = make();
    int closed = 0;
    session->onClosed = [&](const std::string&) { ++closed; };
    auto out = launch(session->connect(false));
    world.runUntilIdle();
    // With a connect waiting, the reason goes to its caller. onClosed stays silent, so the loss
    // isn't told twice, and ended stays false, so the session isn't finished by it.
    session->fail("gone");
    world.runUntilIdle();
    EXPECT_EQ(out->failure, Failure::Kind(Failure::Closed{"gone"}));
    EXPECT_EQ(out->text, "The live line closed: gone");
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(session->ended);
}

// Unsafe ask changed: a bearer token in the clear goes only to this machine.
TEST_F(SessionTest, TheTokenGoesOverPlainWsOnlyToLoopback) {
    struct Case {
        const char* url;
        bool withToken;
    };
    for (const Case& c : {Case{"ws://live.example/live", false}, Case{"ws://127.0.0.1:9/live", true},
                          Case{"ws://localhost/live", true}, Case{"wss://live.example/live", true}}) {
        auto o = options();
        o.url = c.url;
        auto session = make(o);
        auto out = launch(session->connect(false));
        world.runUntilIdle();
        // The sessions share one connector, so the newest line belongs to this case.
        const auto& request = connector->tasks().back()->request;
        EXPECT_EQ(!request.headers.empty(), c.withToken) << c.url;
        session->close();
        world.runUntilIdle();
    }
}

TEST_F(SessionTest, StateChangedWhileTheLineWasDownIsReplayedAfterReadyInOrder) {
    auto session = make();
    // Mute and vision are states: of several changes made off the line only the last value is
    // replayed, here mute off and camera off with screen on.
    session->setMuted(true);
    session->setMuted(false);
    session->pause(LivePauseReason::call);
    session->setVision(true, false);
    session->setVision(false, true);
    LiveFrameHeader header;
    // Four frames are offered and three are kept, so frame 0 is lost. Each is filled with its own
    // number, so the last byte of a sent frame tells which one it was.
    for (int i = 0; i < 4; ++i) {
        header.at = i;
        session->sendFrame(header, Bytes(10, static_cast<std::uint8_t>(i)));
    }
    // Unlike mute, push-to-talk is replayed as separate events: press and release both go out, in
    // order, because the release alone would say nothing of when the talk began.
    session->pushToTalk(true, false);
    session->pushToTalk(false, true);
    EXPECT_TRUE(sink->contains("[live] push-to-talk down (sent when the line is up)"));
    EXPECT_TRUE(sink->contains("[live] push-to-talk up (send) (sent when the line is up)"));
    EXPECT_TRUE(session->pauseChangedOffLine);
    auto out = launch(session->connect(false));
    world.runUntilIdle();
    serverSays(0, readyText);
    ASSERT_TRUE(out->ok) << out->text;
    const auto sent = texts(0);
    // The hello, mute, pause, vision, two push-to-talk messages and the metrics make seven.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[1], R"({"type":"mute","on":false})");
    EXPECT_EQ(sent[2], R"({"type":"pause","on":true,"reason":"call"})");
    EXPECT_EQ(sent[3], R"({"type":"vision","camera":false,"screen":true})");
    EXPECT_EQ(sent[4], R"({"type":"ptt","on":true})");
    EXPECT_EQ(sent[5], R"({"type":"ptt","on":false,"send":true})");
    EXPECT_EQ(type(sent[6]), "metrics");
    // The last three frames, in order.
    const auto frames = binaries(0);
    ASSERT_EQ(frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i].back(), i + 1);
    }
    // The replay has told the server about the pause, so the flag is cleared.
    EXPECT_FALSE(session->pauseChangedOffLine);
}

TEST_F(SessionTest, MicBlocksGoOutStampedWithTheirByteLayout) {
    auto session = upAndRunning();
    audio->speak(0.1f);
    audio->speak(0.1f);
    world.runUntilIdle();
    const auto frames = binaries(0);
    ASSERT_EQ(frames.size(), 2u);
    for (std::uint32_t seq = 0; seq < 2; ++seq) {
        const Bytes& f = frames[seq];
        // One kind byte, four of sequence number, four of sample position and one of flags make
        // the 10-byte header; 3200 bytes of PCM follow.
        ASSERT_EQ(f.size(), 3210u);
        EXPECT_EQ(f[0], 0x03);
        // Numbers are sent low byte first, so f[1] is the lowest byte of the sequence number and
        // f[4] the highest.
        EXPECT_EQ(f[1] | f[2] << 8 | f[3] << 16 | f[4] << 24, static_cast<int>(seq));
        const std::uint32_t sample = f[5] | f[6] << 8 | f[7] << 16 | static_cast<std::uint32_t>(f[8]) << 24;
        // A block holds 1600 samples, so block 0 starts at sample 0 and block 1 at sample 1600.
        EXPECT_EQ(sample, seq * 1600);
        EXPECT_EQ(f[9] & LiveUplinkFrame::playing, 0);
    }
    EXPECT_GT(session->micLevel, 0);
}

TEST_F(SessionTest, WithoutTheStampedCapabilityBlocksGoPlain) {
    auto session = make();
    auto out = launch(session->start());
    world.runUntilIdle();
    // This ready names no capabilities and no limits, so the session must not stamp its frames and
    // must not count on a kept conversation.
    serverSays(0, R"({"type":"ready","session":"s","voice":"v"})");
    audio->speak(0.1f);
    world.runUntilIdle();
    const auto frames = binaries(0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][0], 0x01);
    // The kind byte and 3200 bytes of PCM; sequence number, sample position and flags are left out
    // of the plain layout.
    EXPECT_EQ(frames[0].size(), 3201u);
    EXPECT_FALSE(session->lastReadyHadConversation);
}

TEST_F(SessionTest, MutedBlocksAreSkippedButNumbered) {
    auto session = upAndRunning();
    session->setMuted(true);
    // Both blocks use up a number though nothing is sent, so the first block after unmuting
    // carries number 2 and the server sees a gap instead of audio that has moved in time. The
    // level stays at 0 even for loud input.
    audio->speak(0.5f);
    audio->speak(0.1f);
    world.runUntilIdle();
    EXPECT_TRUE(binaries(0).empty());
    EXPECT_EQ(session->uplink.nextSeq, 2u);
    EXPECT_EQ(session->uplink.skippedBlocks, 2);
    EXPECT_EQ(session->micLevel, 0);
}

TEST_F(SessionTest, PlayedIsSentOnlyOnceTheAudioPortReportsTheChunkPlayed) {
    auto session = upAndRunning();
    const auto before = texts(0).size();
    line(0)->receive(WebSocketMessage::binary([] {
        const Bytes m = LiveWire::voiceMessage("m1", Bytes(480, 0));
        return std::string(m.begin(), m.end());
    }()));
    // A mark without audio has nothing of its own to wait for, so it queues behind the chunk
    // before it. Answering it at once would tell the server that m2 was reached before m1 had been
    // heard.
    serverSays(0, R"({"type":"mark","mark":"m2"})");
    ASSERT_EQ(audio->plays.size(), 1u);
    EXPECT_EQ(audio->plays[0].first, 1);
    EXPECT_TRUE(session->speaking());
    EXPECT_EQ(texts(0).size(), before);
    // Reporting chunk 1 releases m1 and the bare mark behind it in their original order, and with
    // nothing left unplayed the session no longer counts as speaking.
    audio->report(1);
    world.runUntilIdle();
    const auto sent = texts(0);
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent[before], R"({"type":"played","mark":"m1"})");
    EXPECT_EQ(sent[before + 1], R"({"type":"played","mark":"m2"})");
    EXPECT_TRUE(session->unplayed.empty());
    EXPECT_FALSE(session->speaking());
}

TEST_F(SessionTest, PingsEveryFiveSecondsAndGivesTheLineUpAfterFifteenSilentSeconds) {
    auto session = upAndRunning();
    std::vector<std::string> dropped;
    session->onDropped = [&](const std::string& why) { dropped.push_back(why); };
    auto pings = [&] {
        const auto t = types(0);
        return std::count(t.begin(), t.end(), "ping");
    };
    world.advance(rt::secs(4));
    EXPECT_EQ(pings(), 0);
    world.advance(rt::secs(1));
    EXPECT_EQ(pings(), 1);
    world.advance(rt::secs(5));
    EXPECT_EQ(pings(), 2);
    world.advance(rt::secs(4));
    EXPECT_TRUE(dropped.empty());
    // This completes 15 s since the ready (4 + 1 + 5 + 4 + 1). A third ping would be due now, but
    // the silence limit wins: the count stays at 2 and the line is given up.
    world.advance(rt::secs(1));
    EXPECT_EQ(pings(), 2);
    EXPECT_EQ(dropped, std::vector<std::string>{"no answer from the line"});
    EXPECT_TRUE(sink->contains("[live] nothing from the line for 15 s; taking it as dropped"));
    EXPECT_EQ(line(0)->cancels(), (std::vector<std::pair<std::uint16_t, std::string>>{{1001, ""}}));
    EXPECT_FALSE(session->lineUp);
    // The line is dropped, not the session, so a resuming connect can still follow.
    EXPECT_FALSE(session->ended);
}

TEST_F(SessionTest, ADroppedLineBuffersTheMicAndResumesWithTheToken) {
    auto session = upAndRunning();
    std::vector<std::string> dropped;
    session->onDropped = [&](const std::string& why) { dropped.push_back(why); };
    line(0)->closeFromPeer(1006, "server restart");
    world.runUntilIdle();
    EXPECT_EQ(dropped, std::vector<std::string>{"server restart"});
    // Blocks keep queueing while no line is up. Each holds 100 ms, which gives the 300 ms in the
    // log line below.
    for (int i = 0; i < 3; ++i) {
        audio->speak(0.1f);
    }
    world.runUntilIdle();
    EXPECT_EQ(session->bufferedBlocks(), 3u);
    auto out = launch(session->connect(true));
    world.runUntilIdle();
    ASSERT_EQ(connector->tasks().size(), 2u);
    // The token from the first ready goes into the address. The next ready brings r2, which
    // replaces it, so a later resume must use the newer one.
    EXPECT_EQ(line(1)->request.url, "wss://live.example/api/live?resume=r1");
    // The buffered blocks wait for the ready, because that message also says whether frames may be
    // stamped.
    EXPECT_EQ(types(1), std::vector<std::string>{"hello"});
    serverSays(1, R"({"type":"ready","session":"s1","voice":"v","resumed":true,"resume":"r2",)"
                  R"("capabilities":["stamped-audio"]})");
    ASSERT_TRUE(out->ok) << out->text;
    EXPECT_EQ(binaries(1).size(), 3u);
    EXPECT_EQ(session->bufferedBlocks(), 0u);
    EXPECT_TRUE(sink->contains("[live] line back: sending 3 buffered mic blocks (300 ms)"));
    EXPECT_TRUE(sink->contains("[live] ready (resumed), session s1, voice:"));
    EXPECT_EQ(session->resumeToken, "r2");
    // A ready without limits (a server that keeps no conversation) leaves the earlier limits in place.
    EXPECT_FALSE(session->lastReadyHadConversation);
    ASSERT_TRUE(session->limits);
    EXPECT_EQ(session->limits->followUpMs, 9000);
}

TEST_F(SessionTest, ARefusedResumeLeavesTheSessionForAFreshTryThatCarriesTheSentence) {
    auto session = upAndRunning();
    line(0)->fail({WebSocketError::Code::connectionLost, ""});
    world.runUntilIdle();
    auto resumed = launch(session->connect(true));
    world.runUntilIdle();
    line(1)->fail({WebSocketError::Code::refused, ""}, 410);
    world.runUntilIdle();
    // The refusal ends this connect only; the session stays usable and the next try succeeds.
    EXPECT_EQ(resumed->failure, Failure::Kind(Failure::Rejected{410}));
    auto fresh = launch(session->connect(false));
    world.runUntilIdle();
    // A connect that doesn't resume leaves the token out of the address, even though the session
    // had been given one.
    EXPECT_EQ(line(2)->request.url, "wss://live.example/api/live");
    serverSays(2, readyText);
    ASSERT_TRUE(fresh->ok);
    session->say("  what about tomorrow?\n");
    // Text is trimmed before sending, and a text that is empty after trimming sends nothing, so
    // the last message is still the sentence before it.
    session->say(" \n\t");
    EXPECT_EQ(texts(2).back(), R"({"type":"say","text":"what about tomorrow?"})");
}

TEST_F(SessionTest, AFatalServerErrorFailsTheSession) {
    auto session = upAndRunning();
    std::vector<std::string> closed;
    session->onClosed = [&](const std::string& why) { closed.push_back(why); };
    // An error that isn't fatal leaves the session running; the fatal one below closes it, stops
    // the audio and cancels the line, each once.
    serverSays(0, R"({"type":"error","message":"not today","fatal":false})");
    EXPECT_TRUE(closed.empty());
    serverSays(0, R"({"type":"error","message":"over budget","fatal":true})");
    EXPECT_EQ(closed, std::vector<std::string>{"over budget"});
    EXPECT_TRUE(session->ended);
    EXPECT_EQ(audio->stops, 1);
    EXPECT_EQ(line(0)->cancels().size(), 1u);
}

TEST_F(SessionTest, AfterEndedAClosedLineFailsInsteadOfDropping) {
    auto session = upAndRunning();
    std::vector<std::string> closed, dropped;
    session->onClosed = [&](const std::string& why) { closed.push_back(why); };
    session->onDropped = [&](const std::string& why) { dropped.push_back(why); };
    serverSays(0, R"({"type":"ended","reason":"idle","minutes":2.5,"turns":4})");
    ASSERT_TRUE(session->endInfo);
    EXPECT_EQ(session->endInfo->turns, 4);
    EXPECT_TRUE(sink->contains("[live] the server ended the conversation (idle, 4 turns)"));
    // After the server has ended the conversation there is nothing to resume, so a request to drop
    // the line leaves the socket in place.
    session->dropLine("the network changed");
    EXPECT_TRUE(session->task());
    // The close now goes to onClosed instead of onDropped, although the peer closed it just as in
    // a drop.
    line(0)->closeFromPeer(1000, "");
    world.runUntilIdle();
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(closed.size(), 1u);
    EXPECT_TRUE(session->ended);
}

TEST_F(SessionTest, EndSendsMetricsAndEndThenShutsDown) {
    auto session = upAndRunning();
    session->end();
    const auto t = types(0);
    ASSERT_GE(t.size(), 2u);
    // The metrics go ahead of the end message, so that the last figures arrive while the
    // conversation still exists.
    EXPECT_EQ(t[t.size() - 2], "metrics");
    EXPECT_EQ(t.back(), "end");
    EXPECT_TRUE(session->ended);
    // Once end has been called further commands are ignored, so end stays the last text on the
    // line.
    session->say("after");
    EXPECT_EQ(types(0).back(), "end");
    // The line closes only once everything queued has been written: a cancel would fail the rest.
    world.runUntilIdle();
    EXPECT_TRUE(line(0)->cancels().empty());
    // Confirms one write for each message sent. The check comes before each confirmation, so the
    // line has to stay open until the very last write is done.
    for (const auto& unused : line(0)->sent()) {
        (void)unused;
        EXPECT_TRUE(line(0)->cancels().empty());
        line(0)->completeWrite();
    }
    EXPECT_EQ(line(0)->cancels().size(), 1u);
    // The time limit set by end passes after the line was already closed and must not cancel it a
    // second time.
    world.advance(LiveVoiceSession::endFlushLimit);
    EXPECT_EQ(line(0)->cancels().size(), 1u);
}

TEST_F(SessionTest, EndClosesALineThatCannotWriteAfterItsLimit) {
    auto session = upAndRunning();
    session->end();
    // No write is confirmed here, so the time limit alone can close the line: one tick before it
    // the line is open, on the tick it is cancelled.
    world.advance(LiveVoiceSession::endFlushLimit - rt::Duration(1));
    EXPECT_TRUE(line(0)->cancels().empty());
    world.advance(rt::Duration(1));
    EXPECT_EQ(line(0)->cancels().size(), 1u);
}

TEST_F(SessionTest, ClearStopsPlaybackAndADipComesBackUp) {
    audio->vp = true;
    auto o = options();
    o.foundation.route = "speaker";
    // A good verdict stored for the same route lets the session start in full duplex, without the
    // mic guard. With the guard on, the speech below would be held back and no dip would follow.
    o.foundation.echoMemory->remember(LiveEchoMonitor::Verdict::good, "speaker", rt::clock().wall());
    auto session = upAndRunning(o);
    ASSERT_TRUE(session->fullDuplex());
    std::vector<bool> dips;
    session->onDip = [&](bool on) { dips.push_back(on); };
    world.advance(rt::secs(0.2)); // the fade-in is over
    EXPECT_NEAR(audio->volume(), 1.0f, 1e-5);
    const Bytes voice = LiveWire::voiceMessage("m1", Bytes(4800, 0));
    // The chunk is never reported as played, so the assistant still counts as speaking when the
    // user's voice arrives. That is what makes the next block a barge-in.
    line(0)->receive(WebSocketMessage::binary(std::string(voice.begin(), voice.end())));
    world.runUntilIdle();
    audio->speak(0.3f);
    world.runUntilIdle();
    EXPECT_EQ(dips, std::vector<bool>{true});
    // The dip lowers playback to a quarter at once and tells the server with a duck message; the
    // decision to stop is left to the server.
    EXPECT_NEAR(audio->volume(), 0.25f, 1e-5);
    EXPECT_EQ(texts(0).back(), R"({"type":"duck","on":true})");
    const int flushes = audio->flushes;
    // The clear confirms the barge-in: playback is flushed, the queue emptied and the dip lifted.
    // Without lifting it the next answer would play at a quarter of the volume.
    serverSays(0, R"({"type":"clear"})");
    EXPECT_EQ(audio->flushes, flushes + 1);
    EXPECT_TRUE(session->queue.items.empty());
    EXPECT_EQ(dips, (std::vector<bool>{true, false}));
    EXPECT_NEAR(audio->volume(), 1.0f, 1e-5);
    EXPECT_TRUE(sink->contains("[live] barge-in: dipped, then stopped "));
    // The next chunk keeps counting ids.
    line(0)->receive(WebSocketMessage::binary(std::string(voice.begin(), voice.end())));
    world.runUntilIdle();
    // Id 2 and not 1 again: with reused ids a late report for the flushed chunk could be taken for
    // the new one.
    EXPECT_EQ(audio->plays.back().first, 2);
}

TEST_F(SessionTest, AClearWithoutADipOnlyStops) {
    auto session = upAndRunning();
    int dips = 0;
    session->onDip = [&](bool) { ++dips; };
    serverSays(0, R"({"type":"clear"})");
    // The log line has no dip in it and onDip isn't called, because there was no lowered volume to
    // bring back.
    EXPECT_TRUE(sink->contains("[live] barge-in: stopped"));
    EXPECT_EQ(dips, 0);
}

TEST_F(SessionTest, TheFadeInRisesInTenStepsOfTwentyMilliseconds) {
    auto session = upAndRunning();
    // The ramp starts at 0.3 and has 0.7 to go in ten steps, so each step adds 0.07: 0.37 after 20
    // ms and 1.0 after 200 ms.
    EXPECT_NEAR(audio->volume(), 0.3f, 1e-6);
    world.advance(std::chrono::milliseconds(20));
    EXPECT_NEAR(audio->volume(), 0.37f, 1e-6);
    world.advance(std::chrono::milliseconds(180));
    EXPECT_NEAR(session->ramp, 1.0f, 1e-6);
}

TEST_F(SessionTest, TheMicCheckJudgesTheFirstThirtyBlocks) {
    auto session = upAndRunning();
    std::vector<MicCheck::Verdict> verdicts;
    int recovered = 0;
    session->onMicVerdict = [&](const MicCheck::Verdict& v) { verdicts.push_back(v); };
    session->onMicRecovered = [&] { ++recovered; };
    // Thirty blocks at level 0 complete the check and give a single Silent verdict. The session
    // then waits for sound, and the first block that has some reports the recovery.
    for (int i = 0; i < 30; ++i) {
        audio->speak(0);
    }
    world.runUntilIdle();
    EXPECT_EQ(verdicts, std::vector<MicCheck::Verdict>{MicCheck::Silent{}});
    EXPECT_TRUE(session->awaitingSound);
    audio->speak(0.01f);
    world.runUntilIdle();
    EXPECT_EQ(recovered, 1);
    EXPECT_TRUE(sink->contains("live mic: sound is arriving now"));
}

TEST_F(SessionTest, AnAdoptedLineHasOneAndAHalfSecondsThenAFreshLineIsDialled) {
    auto adopted = LiveLine::make(*connector, LiveLine::request("wss://live.example/api/live", "tok"));
    adopted->resume();
    auto o = options();
    int adopts = 0;
    o.foundation.adoptSocket = [&] {
        ++adopts;
        return adopted;
    };
    auto session = make(o);
    auto out = launch(session->connect(false));
    world.runUntilIdle();
    EXPECT_TRUE(session->usedStandby);
    EXPECT_EQ(types(0), std::vector<std::string>{"hello"});
    EXPECT_EQ(line(0)->resumes(), 1);
    // 1.4 s is still within the time an adopted line gets; the next 0.1 s uses it up, and the same
    // connect goes on with a new line instead of failing.
    world.advance(rt::secs(1.4));
    EXPECT_EQ(connector->tasks().size(), 1u);
    world.advance(rt::secs(0.1));
    ASSERT_EQ(connector->tasks().size(), 2u);
    EXPECT_EQ(line(0)->cancels().size(), 1u);
    EXPECT_TRUE(sink->contains("[live] the standby line didn't answer; connecting fresh:"));
    EXPECT_FALSE(session->usedStandby);
    // The fresh line has the full 8 s and does not adopt again.
    world.advance(rt::secs(7.9));
    // 9.4 s have passed since connect was called, so the limit runs from the second dial and not
    // from the start.
    EXPECT_FALSE(out->done);
    serverSays(1, readyText);
    EXPECT_TRUE(out->ok);
    EXPECT_EQ(adopts, 1);
}

TEST_F(SessionTest, AResumingConnectNeverAdoptsAndClearsTheCallback) {
    auto o = options();
    o.otherAudio = true;
    int adopts = 0;
    o.foundation.adoptSocket = [&]() -> std::shared_ptr<LiveLine> {
        ++adopts;
        return nullptr;
    };
    auto session = make(o);
    auto out = launch(session->connect(true));
    world.runUntilIdle();
    // This session has never had a ready and so holds no token; the resuming connect then uses the
    // plain address.
    EXPECT_EQ(line(0)->request.url, "wss://live.example/api/live");
    EXPECT_EQ(types(0), std::vector<std::string>{"hello"});
    session->close();
    world.runUntilIdle();
    EXPECT_EQ(adopts, 0);
    // With the callback released, the session no longer holds on to what it captured.
    EXPECT_FALSE(session->options().foundation.adoptSocket);
}

TEST_F(SessionTest, ANetworkChangeWhileUpDropsTheLineForAResume) {
    struct Watch {
        std::function<void(LivePathPolicy::Path)> report;
    };
    // Shared between the test and the factory lambda, so the test can take the network's part and
    // call report after the session has installed it.
    auto watch = std::make_shared<Watch>();
    auto o = options();
    o.foundation.watchNetwork = true;
    auto session = make(o);
    session->makePathWatch = [watch](std::function<void(LivePathPolicy::Path)> report) {
        watch->report = std::move(report);
        // An empty watch is enough, since the paths below are reported by hand.
        return std::unique_ptr<LivePathWatch>();
    };
    std::vector<std::string> dropped;
    session->onDropped = [&](const std::string& why) { dropped.push_back(why); };
    auto out = launch(session->start());
    world.runUntilIdle();
    serverSays(0, readyText);
    ASSERT_TRUE(watch->report);
    // The first path only sets what later ones are compared with. Moving from eth0 to wlan0 is a
    // change, and the line is dropped at once rather than after 15 s of silence.
    watch->report({true, {"eth0"}});
    EXPECT_TRUE(dropped.empty());
    watch->report({true, {"wlan0"}});
    EXPECT_EQ(dropped, std::vector<std::string>{"the network changed"});
    EXPECT_TRUE(sink->contains("[live] the network changed (wlan0); resuming on the new path now"));
}

TEST_F(SessionTest, AnApprovalIsAppliedAndEveryMessageReachesBothCallbacks) {
    auto session = upAndRunning();
    std::vector<std::string> seen;
    session->onMessage = [&](const LiveServerMessage& m) {
        seen.push_back(m.is<LiveServerMessage::Pong>() ? "pong" : "other");
    };
    int detailed = 0;
    session->onDetailedMessage = [&](const LiveServerMessage&, const LiveMessageDetail& d) {
        detailed += d.turn == "t7" ? 1 : 0;
    };
    serverSays(0, R"({"type":"approval","phase":"waiting","id":"a1","seq":3})");
    EXPECT_TRUE(session->approvals.entries.contains("a1"));
    EXPECT_TRUE(sink->contains("[live] approval a1 waiting (seq 3)"));
    // A pong is passed on like other messages, and the turn it carries becomes the current one.
    // The approval before it had no turn, so detailed reaches just 1.
    serverSays(0, R"({"type":"pong","turn":"t7"})");
    EXPECT_EQ(seen, (std::vector<std::string>{"other", "pong"}));
    EXPECT_EQ(detailed, 1);
    EXPECT_EQ(session->currentTurn, "t7");
}

TEST_F(SessionTest, TurnReportsKeepTheLastFifty) {
    auto session = upAndRunning();
    // Turns 0 to 50 are 51 reports for 50 places, so the oldest goes and turn 1 is at the front.
    for (int i = 0; i < 51; ++i) {
        LiveTurnMetrics::Report r;
        r.turn = std::to_string(i);
        session->report(r);
    }
    ASSERT_EQ(session->turnReports.size(), 50u);
    EXPECT_EQ(session->turnReports.front().turn, "1");
}

TEST_F(SessionTest, AnAudioStartFailureBesideTheWakeEarRetriesOnceAfterTheEarStepsAside) {
    auto preroll = std::make_shared<LivePreroll>();
    preroll->push(Bytes(3200, 7));
    // Makes one start fail, the one tried while the wake ear still has the microphone; the retry
    // then finds the port working.
    audio->failStarts = 1;
    auto session = LiveVoiceSession::make(options(), audio, preroll, connector);
    session->startAudioEarly();
    EXPECT_EQ(audio->starts, 1);
    // The preroll is closed and its handover becomes sequential, so that ear and session no longer
    // try to hold the microphone together.
    EXPECT_FALSE(preroll->isOpen());
    EXPECT_EQ(preroll->handover(), LivePreroll::Handover::sequential);
    EXPECT_TRUE(
        sink->contains("[live] the mic didn't start beside the wake ear; the ear steps aside first:"));
    // The block taken before the failure waits in the uplink as a lead-in frame.
    world.runUntilIdle();
    ASSERT_EQ(session->bufferedBlocks(), 1u);
    EXPECT_EQ(session->uplink.waiting.front().flags, LiveUplinkFrame::leadIn);
}

TEST_F(SessionTest, CommandsSendOnlyWhatChanged) {
    auto session = upAndRunning();
    const auto base = texts(0).size();
    // The mute state was already sent after the ready, so repeating it sends nothing. The same
    // holds for the second setOtherAudio and for metrics that aren't forced so soon after the last
    // ones.
    session->setMuted(false);
    session->setOtherAudio(true);
    session->setOtherAudio(true);
    session->sendSessionMetrics(false);
    session->tapApproval("a1", VoiceApprovalTapAction::approve, ApprovalEdits{"Hi", std::nullopt});
    session->answerBatch(false);
    session->sendDevice("speaker", MicCheck::Verdict(MicCheck::Silent{}));
    const auto sent = texts(0);
    std::vector<std::string> added(sent.begin() + static_cast<std::ptrdiff_t>(base), sent.end());
    // Pings follow the keep-alive clock and not these commands, so they are left out of the
    // comparison.
    std::erase_if(added, [](const std::string& t) { return type(t) == "ping"; });
    // An edit that isn't set is left out of the message, so only the subject appears.
    EXPECT_EQ(added, (std::vector<std::string>{
                         R"({"type":"audio-env","otherAudio":true})",
                         R"({"type":"approval.tap","id":"a1","action":"approve","edits":{"subject":"Hi"}})",
                         R"({"type":"approval.batch","action":"one-at-a-time"})",
                         R"({"type":"device","route":"speaker","aec":"guard","micCheck":"silent"})"}));
    // Unforced metrics at most every 30 s: the keep-alive tick tries every second.
    auto metrics = [&] {
        const auto t = types(0);
        return std::count(t.begin(), t.end(), "metrics");
    };
    const auto first = metrics();
    for (int i = 0; i < 29; ++i) {
        world.advance(rt::secs(1));
        // The pongs keep the 15 s silence limit from dropping the line during this half minute.
        serverSays(0, R"({"type":"pong"})");
    }
    EXPECT_EQ(metrics(), first);
    // The thirtieth second: 29 ticks have sent no metrics, and this one sends exactly one.
    world.advance(rt::secs(1));
    EXPECT_EQ(metrics(), first + 1);
}

TEST_F(SessionTest, PauseClosesTheMicAndAFailedResumeStaysPaused) {
    auto session = upAndRunning();
    session->pause(LivePauseReason::lid);
    EXPECT_EQ(texts(0).back(), R"({"type":"pause","on":true,"reason":"lid"})");
    EXPECT_EQ(audio->stops, 1);
    EXPECT_TRUE(sink->contains("[live] paused (lid): mic closed"));
    const auto seq = session->uplink.nextSeq;
    // A paused session takes in no blocks at all. Unlike muted blocks these aren't numbered, so
    // the sequence goes on after the pause without a gap.
    audio->speak(0.3f);
    world.runUntilIdle();
    EXPECT_EQ(session->uplink.nextSeq, seq);
    // The failed start throws and leaves paused true, so the state matches the closed microphone
    // and the same call can be tried again.
    audio->failStarts = 1;
    EXPECT_THROW(session->resumeFromPause(), LiveVoiceSession::AudioFailure);
    EXPECT_TRUE(session->paused);
    session->resumeFromPause();
    EXPECT_FALSE(session->paused);
    EXPECT_EQ(texts(0).back(), R"({"type":"pause","on":false})");
}

TEST_F(SessionTest, AnAudioRestartReplaysTheUnplayedSpeechOrReportsTheFailure) {
    auto session = upAndRunning();
    const Bytes voice = LiveWire::voiceMessage("", Bytes(480, 3));
    line(0)->receive(WebSocketMessage::binary(std::string(voice.begin(), voice.end())));
    world.runUntilIdle();
    // The first pair of brackets fetches the callback the session has installed, the second calls
    // it as the audio system would after a device change.
    audio->onConfigurationChange()();
    world.runUntilIdle();
    ASSERT_EQ(audio->plays.size(), 2u);
    // The chunk was never reported as played, so it is played again with the same id and the same
    // bytes; a report for it still finds its entry.
    EXPECT_EQ(audio->plays[1], audio->plays[0]);
    std::vector<std::string> closed;
    session->onClosed = [&](const std::string& why) { closed.push_back(why); };
    // If the restart itself fails there is no microphone to go on with, so the session closes with
    // a sentence for the user and not the technical error, which goes to the log.
    audio->failStarts = 1;
    session->restartAudio();
    EXPECT_TRUE(sink->contains("[live] audio restart failed:"));
    EXPECT_EQ(closed, std::vector<std::string>{"The microphone stopped."});
}

TEST_F(SessionTest, TheGuardHoldsTheAssistantsEchoBackAsDropMarkers) {
    auto session = upAndRunning();
    // The server speaks; without voice processing the guard withholds the blocks it hears meanwhile.
    const Bytes voice = LiveWire::voiceMessage("m", Bytes(48000, 0));
    // The chunk is never reported as played, so the session counts as speaking during all five
    // microphone blocks that follow.
    line(0)->receive(WebSocketMessage::binary(std::string(voice.begin(), voice.end())));
    world.runUntilIdle();
    const auto before = binaries(0).size();
    for (int i = 0; i < 5; ++i) {
        audio->speak(0.05f, 0.2f);
    }
    world.runUntilIdle();
    const auto frames = binaries(0);
    ASSERT_GT(frames.size(), before);
    for (std::size_t i = before; i < frames.size(); ++i) {
        // Ten bytes are the header alone. The marker keeps its number and sample position, so the
        // server can tell withheld audio from lost audio and its count of samples stays right.
        ASSERT_EQ(frames[i].size(), 10u) << i;
        EXPECT_TRUE(frames[i][9] & LiveUplinkFrame::dropped);
        EXPECT_TRUE(frames[i][9] & LiveUplinkFrame::playing);
    }
    // Withheld echo doesn't move the level either, or the assistant's own voice would look like
    // the user speaking.
    EXPECT_EQ(session->micLevel, 0);
}

TEST_F(SessionTest, TheServersEchoVerdictIsRememberedToldAndMeasured) {
    audio->vp = true;
    auto o = options();
    o.foundation.route = "speaker";
    // The good verdict makes the session begin without the guard, which the hello states as
    // micGuard false; the server's verdict then has something to overturn.
    o.foundation.echoMemory->remember(LiveEchoMonitor::Verdict::good, "speaker", rt::clock().wall());
    auto session = upAndRunning(o);
    EXPECT_EQ(texts(0).front().find(R"("micGuard":false)") != std::string::npos, true);
    serverSays(0, R"({"type":"aec","mode":"guard"})");
    EXPECT_FALSE(session->fullDuplex());
    EXPECT_TRUE(sink->contains("[live] echo leaking through the canceller (?): the mic guard takes over"));
    const auto t = texts(0);
    // The new mode is told in a device message, followed by metrics at once instead of at the next
    // 30 s mark.
    EXPECT_EQ(t[t.size() - 2], R"({"type":"device","route":"speaker","aec":"guard"})");
    EXPECT_EQ(type(t.back()), "metrics");
    // The session was given a copy of the options, but echoMemory is shared through its pointer.
    // The leaking verdict has replaced the good one there, for later sessions on this route.
    EXPECT_EQ(o.foundation.echoMemory->verdict("speaker", rt::clock().wall()),
              LiveEchoMonitor::Verdict::leaking);
}

TEST_F(SessionTest, APlainSessionStartsItsAudioAfterReadyAndPingsEveryTwentySeconds) {
    auto o = options();
    // Without a conversation the hello leaves out protocol, trigger, onScreen and capabilities,
    // the microphone waits for the ready, and lineUp stays false even after it.
    o.conversation.reset();
    auto session = make(o);
    std::vector<std::string> closed;
    session->onClosed = [&](const std::string& why) { closed.push_back(why); };
    auto out = launch(session->start());
    world.runUntilIdle();
    EXPECT_EQ(audio->starts, 0);
    EXPECT_EQ(texts(0),
              (std::vector<std::string>{R"({"type":"hello","client":"desktop","proactive":true,)"
                                        R"("appVersion":"1.2","openedBy":"key","micGuard":true})"}));
    serverSays(0, readyText);
    ASSERT_TRUE(out->ok) << out->text;
    EXPECT_EQ(audio->starts, 1);
    EXPECT_FALSE(session->lineUp);
    world.advance(rt::secs(20));
    EXPECT_EQ(types(0).back(), "ping");
    // A plain session can't be resumed, so a lost connection ends it and goes to onClosed, where a
    // conversation would only drop the line.
    line(0)->fail({WebSocketError::Code::connectionLost, ""});
    world.runUntilIdle();
    EXPECT_EQ(closed.size(), 1u);
    EXPECT_TRUE(session->ended);
}

TEST_F(SessionTest, TimingIsLoggedWithMinusOneForWhatIsMissing) {
    auto session = upAndRunning();
    // 120.7 is logged as 120, cut and not rounded. The -1 keeps a missing figure apart from a
    // measured 0.
    serverSays(0, R"({"type":"timing","timing":{"stopToEot":120.7}})");
    EXPECT_TRUE(
        sink->contains("[live] turn timing stop→eot 120 eot→text -1 text→audio -1 stop→first audio -1 ms"));
}

TEST_F(SessionTest, MutedSpeechIsReportedAtOnceThenAtMostEveryTwoSeconds) {
    auto session = upAndRunning();
    int reports = 0;
    session->onMutedSpeech = [&] { ++reports; };
    session->setMuted(true);
    // 0.04 is too quiet to count as speech, so no report is made and the two seconds don't start;
    // the 0.2 below is reported at once.
    audio->speak(0.04f);
    world.runUntilIdle();
    EXPECT_EQ(reports, 0);
    audio->speak(0.2f);
    world.runUntilIdle();
    EXPECT_EQ(reports, 1);
    // Exactly two seconds after the report is still too early. The gap has to be longer, which the
    // extra millisecond provides.
    world.advance(rt::secs(2));
    audio->speak(0.2f);
    world.runUntilIdle();
    EXPECT_EQ(reports, 1);
    world.advance(std::chrono::milliseconds(1));
    audio->speak(0.2f);
    world.runUntilIdle();
    EXPECT_EQ(reports, 2);
}

TEST_F(SessionTest, SessionMetricsFollowTheFoundationAndTheMicHotClock) {
    auto plain = make();
    const auto m = plain->sessionMetrics();
    // An optional counts as true when it holds anything, even 0 or false, so this passes only if
    // all of them are unset.
    EXPECT_FALSE(m.route || m.bt || m.inRate || m.agc || m.micHotMs);
    EXPECT_EQ(m.coldLaunch, false);
    EXPECT_EQ(m.prewarmed, false);
    EXPECT_EQ(m.standby, false);
    EXPECT_EQ(m.trigger, "key");
    EXPECT_EQ(m.aec, "guard");
    auto o = options();
    // The trigger is placed 250 ms in the past and the test never advances the clock, so the first
    // microphone block gives exactly 250.
    o.foundation.triggerAt = rt::clock().now() - std::chrono::milliseconds(250);
    o.foundation.route = "speaker";
    auto session = upAndRunning(o);
    // The ready alone doesn't set the figure; it waits for the first block from the microphone.
    EXPECT_FALSE(session->sessionMetrics().micHotMs);
    audio->speak(0.1f);
    world.runUntilIdle();
    EXPECT_EQ(session->sessionMetrics().micHotMs, 250.0);
    EXPECT_EQ(session->sessionMetrics().route, "speaker");
}

} // namespace
} // namespace tandro::voice

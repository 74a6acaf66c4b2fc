/*
 * Drives a live voice session against a fake socket and fake audio on a virtual clock, and checks
 * what goes up the socket, what reaches the audio and which events the owner gets. A typical test
 * calls start(), brings the socket up with open() or ready(), then plays the server with text(),
 * the microphone with mic() and the network with drop(). Time moves through world.advance(), so
 * the limits are checked to the second or finer without waiting. Event lists, sockets and counters
 * live in the fixture, so a test that runs several sessions clears what it counts in between.
 */
#include "TandroApp/voice/live_voice_client.hpp"
#include "tests/TandroApp/voice/voice_feature.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using voice_test::ClientFixture;
using Bye = std::vector<std::string>;
using Codes = std::vector<VoiceEndCode>;

// Compared with the whole list of texts sent, so Bye{bye} also proves that nothing else went up.
const std::string bye = R"({"type":"bye"})";

struct LiveVoiceClientTest : ClientFixture {};

TEST_F(LiveVoiceClientTest, StartsTheAudioThenConnectsWithTheConversation) {
    start("c0");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].is<VoiceEvent::start>());
    EXPECT_EQ(events[0].as<VoiceEvent::start>().conversationId, "c0");
    EXPECT_EQ(connected, std::vector<std::optional<std::string>>{"c0"});
    // The frame callback has to be in place once the audio runs, or microphone frames would have
    // nowhere to go.
    EXPECT_TRUE(audio->onFrame);
}

TEST_F(LiveVoiceClientTest, TheMicrophoneGoesUpOnlyAfterReadyAndUnderTheBacklog) {
    start();
    open();
    mic();
    EXPECT_TRUE(socket().binaries.empty()) << "dropped before ready, never sent later";
    text(R"({"type":"ready"})");
    // Becoming ready does not flush the frame offered earlier; speech from before that moment is
    // dropped for good.
    EXPECT_TRUE(socket().binaries.empty());
    mic();
    EXPECT_EQ(socket().binaries.size(), 1u);
    EXPECT_EQ(socket().binaries[0], Bytes(3200, 1));
    // 96000 bytes is thirty frames of 3200. The limit is exclusive: 96000 still sends, one byte
    // more drops the frame instead of adding to the backlog.
    socket().queuedBytes = 96000;
    mic();
    EXPECT_EQ(socket().binaries.size(), 2u) << "equal to the limit still sends";
    socket().queuedBytes = 96001;
    mic();
    EXPECT_EQ(socket().binaries.size(), 2u);
}

TEST_F(LiveVoiceClientTest, FramesReachTheAudioAndTheOwner) {
    start();
    ready();
    socket().events.binary(Bytes{1, 2, 3});
    // The callback was called directly on the socket, so the world runs here to let its effects
    // arrive before the next frame.
    world.runUntilIdle();
    text(R"({"type":"mark","name":"m1"})");
    text(R"({"type":"clear"})");
    text(R"(not a frame)");
    EXPECT_EQ(audio->played, std::vector<Bytes>{Bytes({1, 2, 3})});
    EXPECT_EQ(audio->marks, std::vector<std::string>{"m1"});
    EXPECT_EQ(audio->cuts, 1);
    // One report with two names becomes two messages in the same order. The second name holds a
    // slash and quotes, which must go up escaped as JSON.
    audio->onMarks({"m1", "a/\"b\""});
    EXPECT_EQ(socket().texts,
              (Bye{R"({"type":"mark","name":"m1"})", R"({"type":"mark","name":"a\/\"b\""})"}));
    // Ready, mark and clear make the three; binary audio and text that does not parse add no frame
    // event.
    EXPECT_EQ(count([](const VoiceEvent& e) { return e.is<VoiceEvent::frame>(); }), 3);
}

TEST_F(LiveVoiceClientTest, StopAndMuteGoOnWithTheSession) {
    start();
    ready();
    // Stopping cuts the local playback as well as telling the server, so the speech ends without
    // waiting for an answer, and the session stays open.
    live->stop();
    EXPECT_EQ(audio->cuts, 1);
    EXPECT_EQ(socket().texts, Bye{R"({"type":"stop"})"});
    EXPECT_TRUE(events.back().is<VoiceEvent::stop>());
    live->mute(true);
    EXPECT_TRUE(audio->muted);
    EXPECT_EQ(events.back(), VoiceEvent{VoiceEvent::mute{true}});
    EXPECT_EQ(socket().texts.size(), 1u) << "muting tells the server nothing";
    EXPECT_FALSE(live->ended());
}

TEST_F(LiveVoiceClientTest, EndSaysByeOnce) {
    start();
    ready();
    live->end();
    // The second call must find the session already over; otherwise the bye, the close, the audio
    // stop and the ended event would each come twice.
    live->end();
    EXPECT_EQ(sockets[0]->texts, Bye{bye});
    EXPECT_EQ(sockets[0]->closes, 1);
    EXPECT_EQ(endings(), Codes{VoiceEndCode::bye});
    EXPECT_EQ(audio->stops, 1);
    EXPECT_EQ(closedCalls, 1);
    // Late callbacks of the closed socket change nothing.
    sockets[0]->events.text(R"({"type":"state","state":"speaking"})");
    // A close report after the end must not be taken for a dropped connection, which would start a
    // reconnect.
    sockets[0]->events.closed(std::nullopt);
    world.runUntilIdle();
    EXPECT_EQ(endings().size(), 1u);
}

TEST_F(LiveVoiceClientTest, TheServersEndDrainsThePlaybackFirst) {
    start();
    ready();
    // Longer than the 8 s passed to drain(), so the cap and not the playback decides when the
    // session closes.
    audio->drainTakes = 100; // never finishes by itself
    text(R"({"type":"end","code":"replaced","message":"elsewhere"})");
    // Guards the index below: size() - 2 would wrap round with fewer than two events.
    ASSERT_GE(events.size(), 2u);
    // The owner sees the server's frame first and the ending after it, so it can use the message
    // before the session is reported over.
    EXPECT_TRUE(events[events.size() - 2].is<VoiceEvent::frame>());
    EXPECT_EQ(endings(), Codes{VoiceEndCode::replaced});
    EXPECT_TRUE(audio->muted);
    EXPECT_EQ(audio->drains, std::vector<double>{8});
    // The session counts as ended from the server's message on, although the socket and the audio
    // stay up until the drain is over. A later end() therefore sends nothing.
    EXPECT_TRUE(live->ended());
    live->end();
    EXPECT_TRUE(socket().texts.empty()) << "no bye: the server ended it";
    audio->onMarks({"last"});
    EXPECT_EQ(socket().texts, Bye{R"({"type":"mark","name":"last"})"})
        << "marks still answered while draining";
    // 7.9 s is just short of the 8 s cap; the next 0.1 s reaches it, and socket, audio and owner
    // are all let go together.
    world.advance(rt::secs(7.9));
    EXPECT_EQ(closedCalls, 0);
    EXPECT_EQ(socket().closes, 0);
    world.advance(rt::secs(0.1));
    EXPECT_EQ(closedCalls, 1);
    EXPECT_EQ(socket().closes, 1);
    EXPECT_EQ(audio->stops, 1);
    EXPECT_EQ(endings().size(), 1u);
}

TEST_F(LiveVoiceClientTest, ADroppedSessionReconnectsOnceWithTheLatestConversation) {
    start("c0");
    ready("c1");
    // The conversation moves from c0 at the start to c1 with ready and c2 with the reply; the
    // reconnect must ask for c2, or the talk would go on in an older one.
    text(R"({"type":"reply","conversationId":"c2"})");
    drop();
    EXPECT_TRUE(events.back().is<VoiceEvent::lost>());
    EXPECT_EQ(audio->cuts, 1);
    EXPECT_EQ(sockets.size(), 1u);
    // 0.79 s plus 0.01 s brackets the 0.8 s pause before the second connection.
    world.advance(rt::secs(0.79));
    EXPECT_EQ(sockets.size(), 1u);
    world.advance(rt::secs(0.01));
    ASSERT_EQ(sockets.size(), 2u);
    EXPECT_EQ(connected.back(), "c2");
    mic();
    EXPECT_TRUE(socket().binaries.empty()) << "nothing goes up until the new ready";
    ready("c2");
    mic();
    EXPECT_EQ(socket().binaries.size(), 1u);
    // The old socket's late callbacks do nothing.
    sockets[0]->events.text(R"({"type":"clear"})");
    sockets[0]->events.closed(std::nullopt);
    world.runUntilIdle();
    EXPECT_EQ(audio->cuts, 1);
    EXPECT_TRUE(endings().empty());
    // The one reconnect is spent even though the second connection became ready, so this drop ends
    // the session as lost.
    drop();
    EXPECT_EQ(endings(), Codes{VoiceEndCode::lost});
    world.advance(rt::secs(5));
    EXPECT_EQ(sockets.size(), 2u) << "only one reconnect";
    EXPECT_TRUE(sockets[1]->texts.empty());
}

TEST_F(LiveVoiceClientTest, ADropDuringTheReconnectEndsIt) {
    start();
    ready();
    drop();
    world.advance(rt::secs(0.8));
    open();
    // The new socket was open but not yet ready. On a first connection this would ask for a check;
    // during a reconnect it ends as lost without one.
    drop();
    EXPECT_EQ(endings(), Codes{VoiceEndCode::lost});
    EXPECT_EQ(checks, 0);
}

TEST_F(LiveVoiceClientTest, ARefusalBeforeReadyEndsByItsCodeOrTheCheck) {
    // One row: how the connection was refused, what a check would answer, the ending expected and
    // how many checks it may take.
    struct Case {
        std::optional<VoiceRefusal> refusal;
        VoiceCheckResult check;
        VoiceEndCode code;
        int checks;
    };
    VoiceCheck notice;
    notice.notice = true;
    VoiceCheck first = notice;
    first.firstNotice = true;
    VoiceCheck used;
    used.allowance.reached = true;
    const VoiceRefusal plain{403, std::nullopt};
    // A refusal with a code decides the ending without a check, and an unfamiliar code means
    // unavailable. A bare refusal asks the check, where a first notice wins over a plain notice
    // although both are set. With a check that finds nothing, a refusal gives unavailable, but a
    // drop without one gives lost.
    const std::vector<Case> cases{
        {VoiceRefusal{403, "notice"}, VoiceCheckResult::Off{}, VoiceEndCode::notice, 0},
        {VoiceRefusal{403, "first_notice"}, VoiceCheckResult::Off{}, VoiceEndCode::firstNotice, 0},
        {VoiceRefusal{402, "allowance_used"}, VoiceCheckResult::Off{}, VoiceEndCode::allowanceUsed, 0},
        {VoiceRefusal{402, "other"}, VoiceCheckResult::Off{}, VoiceEndCode::unavailable, 0},
        {plain, VoiceCheckResult::Off{}, VoiceEndCode::unavailable, 1},
        {plain, VoiceCheckResult::Unknown{}, VoiceEndCode::lost, 1},
        {plain, VoiceCheckResult::On{first}, VoiceEndCode::firstNotice, 1},
        {plain, VoiceCheckResult::On{notice}, VoiceEndCode::notice, 1},
        {plain, VoiceCheckResult::On{used}, VoiceEndCode::allowanceUsed, 1},
        {plain, VoiceCheckResult::On{VoiceCheck{}}, VoiceEndCode::unavailable, 1},
        {std::nullopt, VoiceCheckResult::On{VoiceCheck{}}, VoiceEndCode::lost, 1},
    };
    // The fixture is shared by all rows, so events, sockets and the check counter are reset before
    // each session.
    for (const Case& c : cases) {
        events.clear();
        sockets.clear();
        checks = 0;
        checkAnswer = c.check;
        start();
        drop(c.refusal);
        EXPECT_EQ(endings(), Codes{c.code}) << (c.refusal && c.refusal->code ? *c.refusal->code : "-");
        EXPECT_EQ(checks, c.checks);
        EXPECT_TRUE(socket().texts.empty()) << "no bye once the socket is gone";
        EXPECT_EQ(socket().closes, 0);
    }
}

TEST_F(LiveVoiceClientTest, NeverReadyTimesOutAfterFifteenSeconds) {
    checkAnswer = voice_test::plainCheck();
    start();
    open();
    // 14 s passes quietly and the next second makes 15. The client then closes the socket itself
    // and asks the check once, which leaves lost as the ending.
    world.advance(rt::secs(14));
    EXPECT_TRUE(endings().empty());
    EXPECT_EQ(socket().closes, 0);
    world.advance(rt::secs(1));
    EXPECT_EQ(socket().closes, 1);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(endings(), Codes{VoiceEndCode::lost});
    drop(); // the socket's own close report, afterwards
    EXPECT_EQ(endings().size(), 1u);
}

TEST_F(LiveVoiceClientTest, TheLimitsEndTheSessionWithABye) {
    // Idle: 200 s without hearing the server.
    start();
    ready();
    world.advance(rt::secs(199));
    EXPECT_TRUE(endings().empty());
    world.advance(rt::secs(1));
    EXPECT_EQ(endings(), Codes{VoiceEndCode::idle});
    EXPECT_EQ(socket().texts, Bye{bye});

    // Allowance: 20 s after the first reply that says it is reached; later ones do not move it.
    events.clear();
    start();
    ready();
    world.advance(rt::secs(0.5));
    text(R"({"type":"reply","conversationId":"c1","allowance":{"usedShare":100,"reached":true}})");
    world.advance(rt::secs(10));
    text(R"({"type":"reply","conversationId":"c1","allowance":{"usedShare":100,"reached":true}})");
    world.advance(rt::secs(9.5)); // the tick at 20 s: 19.5 s after the first
    EXPECT_TRUE(endings().empty());
    // At 21 s the first reply is 20.5 s old, so the limit has passed. Had the second reply, at
    // 10.5 s, restarted it, the session would run to 30.5 s.
    world.advance(rt::secs(1));
    EXPECT_EQ(endings(), Codes{VoiceEndCode::allowanceUsed});
    EXPECT_EQ(socket().texts, Bye{bye});

    // Session: 1860 s from the start, however lively.
    events.clear();
    start();
    ready();
    // Eighteen rounds of 100 s make 1800 s, each ending with a message so that the 200 s idle
    // limit stays away. Then 59 s gives 1859 and one more 1860.
    for (int i = 0; i < 18; ++i) {
        world.advance(rt::secs(100));
        text(R"({"type":"state","state":"thinking"})");
    }
    world.advance(rt::secs(59));
    EXPECT_TRUE(endings().empty());
    world.advance(rt::secs(1));
    EXPECT_EQ(endings(), Codes{VoiceEndCode::time});
    EXPECT_EQ(socket().texts, Bye{bye});
}

TEST_F(LiveVoiceClientTest, WithoutATickThereAreNoLimits) {
    // The limits are looked at on the tick, and so is the wait for ready: 4000 s exceeds the 15,
    // 200 and 1860 s limits, yet nothing ends.
    tickEvery = std::nullopt;
    start();
    open();
    world.advance(rt::secs(4000));
    EXPECT_TRUE(endings().empty());
    EXPECT_EQ(socket().closes, 0);
}

TEST_F(LiveVoiceClientTest, AudioFailuresAndNoSocketEndAtOnce) {
    audioFails = LiveVoiceAudioError::blocked;
    start();
    EXPECT_EQ(endings(), Codes{VoiceEndCode::micBlocked});
    // Audio is started before the socket, so a failure there ends the session without a connection
    // attempt; the owner is still told that it closed.
    EXPECT_TRUE(connected.empty());
    EXPECT_EQ(closedCalls, 1);
    events.clear();
    audioFails = LiveVoiceAudioError::failed;
    start();
    EXPECT_EQ(endings(), Codes{VoiceEndCode::micFailed});
    events.clear();
    audioFails.reset();
    noSocket = true;
    start();
    EXPECT_EQ(endings(), Codes{VoiceEndCode::unavailable});
    // The audio was already running when no socket came, so it has to be stopped again.
    EXPECT_EQ(audio->stops, 1);
}

TEST_F(LiveVoiceClientTest, TheDeviceStoppingEndsTheSession) {
    start();
    ready();
    // No error means an ordinary stop, which ends politely with a bye. With an error, below, the
    // ending is micFailed and no bye is sent.
    audio->onStopped(std::nullopt);
    EXPECT_EQ(endings(), Codes{VoiceEndCode::bye});
    EXPECT_EQ(socket().texts, Bye{bye});
    events.clear();
    start();
    ready();
    audio->onStopped(LiveVoiceAudioError::failed);
    EXPECT_EQ(endings(), Codes{VoiceEndCode::micFailed});
    EXPECT_TRUE(socket().texts.empty());
}

TEST_F(LiveVoiceClientTest, TheOwnerMayLetGoInsideItsSink) {
    auto d = deps();
    // The sink drops the owner's reference while end() is still on the stack. The client must keep
    // itself alive until end() returns, and must still report the close afterwards.
    d.dispatch = [this](const VoiceEvent& e) {
        events.push_back(e);
        if (e.is<VoiceEvent::ended>())
            live.reset();
    };
    live = std::make_shared<LiveVoiceClient>(d);
    live->start(std::nullopt);
    world.runUntilIdle();
    ready();
    live->end();
    EXPECT_EQ(live, nullptr);
    EXPECT_EQ(closedCalls, 1);
}

} // namespace
} // namespace tandro

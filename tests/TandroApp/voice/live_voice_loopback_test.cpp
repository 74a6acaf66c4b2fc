#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/voice/live_voice_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "platform/audio/file_audio_backend.hpp"
#include "platform/websocket/web_socket_task.hpp"
#include "tests/TandroApp/ask/ask_feature.hpp"
#include "tests/TandroApp/voice/voice_feature.hpp"
#include "tests/support/web_socket_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The Ask model's live button against the voice socket on 127.0.0.1: the real socket, the real audio device
// on the file backend, and the virtual clock for everything timed.
namespace tandro {
namespace {

using test::WebSocketRecord;
using test::WebSocketServer;
using test::WebSocketStep;

struct LoopbackTest : ::testing::Test {
    rt::test::World world;
    WebSocketServer server;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::shared_ptr<APIClient> client = feature_test::clientOf(
        "http" + server.url().substr(2), std::make_shared<MemoryTokenStore>(feature_test::person(), "dev-1"),
        transport);
    std::shared_ptr<platform::FileAudioBackend> backend = voice_test::fileBackend();
    std::shared_ptr<LiveVoiceModel> voice =
        LiveVoiceModel::make(client, "org-1", platform::makeBeastWebSocketConnector(),
                             {.backend = [this] { return backend; },
                              .permission = std::make_shared<voice_test::FixedPermission>(true)});
    std::shared_ptr<AskModel> ask = std::make_shared<AskModel>(
        client, "org-1", std::make_shared<FixedConfirm>(true), AskModel::DictationMaker{}, voice);

    /// Runs the world (moving virtual time by `step` each round) until `done`, waiting for the socket's
    /// thread for real, bounded. Virtual time never runs ahead of real time: a socket thread slowed by a
    /// busy machine would otherwise look silent for the line's 15 s and be dropped.
    bool pump(const std::function<bool()>& done, double step = 0) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            if (step > 0)
                world.advance(rt::secs(step));
            else
                world.runUntilIdle();
            std::this_thread::sleep_for(step > 0 ? std::chrono::duration<double>(step)
                                                 : std::chrono::duration<double>(0.001));
        }
        return true;
    }
    bool has(const WebSocketRecord& r, const std::string& text) {
        return std::find(r.texts.begin(), r.texts.end(), text) != r.texts.end();
    }
};

TEST_F(LoopbackTest, TheLiveButtonTalksWithTheVoiceSocket) {
    transport->enqueue(FakeHttpTransport::Step::json(200, R"({"lang":"en","minutesLeft":30})"));
    world.run(voice->refresh());
    ASSERT_TRUE(voice->available());

    server.enqueue({.steps = {WebSocketStep::text(R"({"type":"ready","conversationId":"c9"})"),
                              WebSocketStep::waitForMessages(1),
                              WebSocketStep::text(R"({"type":"caption","who":"tandro","id":"t1","text":"Hi",)"
                                                  R"("final":true})"),
                              WebSocketStep::binary(std::string(4800, '\0')),
                              WebSocketStep::text(R"({"type":"mark","name":"m/1"})")}});
    ask->gate = AskModel::Gate{AskModel::Gate::ready{}};
    ask->conversationId = std::optional<std::string>("c0");
    world.run(ask->talkLive());
    // The real socket may already have brought "ready" by the time the virtual world is idle.
    const VoicePhase started = voice->state.peek().phase;
    EXPECT_TRUE(started == VoicePhase::connecting || started == VoicePhase::listening);
    ASSERT_TRUE(voice->client());

    ASSERT_TRUE(pump([&] { return voice->state.peek().phase == VoicePhase::listening; }));
    EXPECT_EQ(voice->state.peek().conversationId, "c9");
    // The microphone goes up once ready, and the assistant's words and speech come down.
    ASSERT_TRUE(pump([&] { return voice->state.peek().lastLine(VoiceWho::tandro).has_value(); }, 0.05));
    ASSERT_TRUE(pump([&] { return has(server.connection(0), R"({"type":"mark","name":"m\/1"})"); }, 0.05))
        << "the mark is answered once its audio has played";
    EXPECT_FALSE(backend->played().empty());
    WebSocketRecord r = server.connection(0);
    EXPECT_EQ(r.path, "/api/assistant/voice");
    EXPECT_EQ(r.query, "surface=macos&conversationId=c0");
    EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
    ASSERT_FALSE(r.binaries.empty());
    EXPECT_EQ(r.binaries[0].size(), 3200u);

    transport->enqueue(FakeHttpTransport::Step::json(200, "{}"));
    voice->end();
    EXPECT_EQ(voice->state.peek(), VoiceState{});
    EXPECT_FALSE(voice->problem.peek());
    ASSERT_TRUE(server.waitFor(0, [](const WebSocketRecord& rec) { return rec.ended; }));
    r = server.connection(0);
    EXPECT_EQ(r.texts.back(), R"({"type":"bye"})");
    EXPECT_EQ(r.closeCode, 1000);
    world.runUntilIdle();
    EXPECT_FALSE(backend->running());
}

TEST_F(LoopbackTest, TheServersEndIsShownAsAProblem) {
    transport->enqueue(FakeHttpTransport::Step::json(200, "{}"));
    world.run(voice->refresh());
    server.enqueue(
        {.steps = {WebSocketStep::text(R"({"type":"ready"})"),
                   WebSocketStep::text(R"({"type":"end","code":"idle","message":"Quiet for a while."})")}});
    ask->gate = AskModel::Gate{AskModel::Gate::ready{}};
    world.run(ask->talkLive());
    transport->enqueue(FakeHttpTransport::Step::json(200, "{}"));
    ASSERT_TRUE(pump([&] { return voice->problem.peek().has_value(); }));
    EXPECT_EQ(LiveVoiceModel::words(*voice->problem.peek(), std::nullopt).headline, "Quiet for a while.");
    EXPECT_FALSE(voice->live());
    // The socket closes after the drain, without a bye.
    ASSERT_TRUE(pump([&] { return server.connection(0).ended; }, 0.1));
    EXPECT_TRUE(server.connection(0).texts.empty());
}

} // namespace
} // namespace tandro

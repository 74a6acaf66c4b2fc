#include "TandroVoice/conversation/live_conversation_controller.hpp"
#include "base/async/sleep.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "platform/trace/fake_tracer.hpp"
#include "platform/websocket/fake_web_socket.hpp"
#include "tests/TandroVoice/live/live_session_fakes.hpp"
#include "tests/support/web_socket_server.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tandro::voice {
namespace {

using platform::FakeWebSocketTask;
using platform::WebSocketError;
using platform::WebSocketMessage;
using test::FakeAudioPort;
using Controller = LiveConversationController;
using P = LiveConversationPhase;
using E = LiveConversationEvent;

constexpr const char* readyText =
    R"({"type":"ready","session":"s1","voice":"Ava","resume":"r1",)"
    R"("capabilities":["stamped-audio","drop-markers","metrics"],"limits":{"pauseEndMs":60000}})";
constexpr const char* legacyReadyText = R"({"type":"ready","session":"s1","voice":"Ava","resume":"r1"})";

/// How the connect dependency answers.
struct Connects {
    int calls = 0;
    std::optional<rt::OneShot<void>> hold;
    bool fail = false;
    std::string url = "wss://live.example/api/live";
};

rt::Task<LiveVoiceSession::Options> connectWith(std::shared_ptr<Connects> connects) {
    ++connects->calls;
    if (connects->hold) {
        const auto shot = *connects->hold;
        co_await shot.wait();
    }
    if (connects->fail) {
        throw std::runtime_error("no session");
    }
    LiveVoiceSession::Options options;
    options.url = connects->url;
    options.token = "tok";
    options.client = "desktop";
    options.appVersion = "1.2";
    options.openedBy = "replaced";
    co_return options;
}

rt::Task<void> sleepSeconds(double seconds) {
    const bool slept = co_await rt::sleepFor(rt::secs(seconds));
    (void)slept;
}

std::string type(const std::string& text) {
    return std::string(boost::json::parse(text).as_object().at("type").as_string());
}

struct ControllerTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped{sink};
    std::shared_ptr<platform::FakeWebSocketConnector> connector =
        std::make_shared<platform::FakeWebSocketConnector>();
    std::shared_ptr<FakeAudioPort> audio = std::make_shared<FakeAudioPort>();
    std::shared_ptr<platform::FakeTracer> tracer = std::make_shared<platform::FakeTracer>();
    std::shared_ptr<Connects> connects = std::make_shared<Connects>();
    LiveMicPermission permission = LiveMicPermission::granted;
    std::vector<LiveConversationEvent> events;
    std::shared_ptr<Controller> controller = make();

    std::shared_ptr<Controller> make() {
        Controller::Dependencies deps{
            .connect = [c = connects] { return connectWith(c); },
            .makeAudio = [a = audio]() -> std::shared_ptr<LiveAudioPort> { return a; },
            .micPermission = [this] { return permission; },
            .route = [] { return std::optional<std::string>("speaker"); },
            .wait = [](double seconds) { return sleepSeconds(seconds); },
        };
        auto made = Controller::make(std::move(deps), connector, platform::FakeTracer::factoryFor(tracer));
        made->onChange = [this](const LiveConversationState&, const LiveConversationEvent& e) {
            events.push_back(e);
        };
        return made;
    }

    const P& phase() { return controller->state.peek().phase; }
    std::shared_ptr<FakeWebSocketTask> line(std::size_t i) { return connector->tasks().at(i); }
    std::size_t lines() { return connector->tasks().size(); }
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
    void says(std::size_t i, const std::string& text) {
        line(i)->receive(WebSocketMessage::text(text));
        world.runUntilIdle();
    }
    void failLine(std::size_t i, std::optional<int> status = std::nullopt) {
        line(i)->fail({status ? WebSocketError::Code::refused : WebSocketError::Code::cannotConnect, ""},
                      status);
        world.runUntilIdle();
    }
    void start(LiveTrigger trigger = LiveTrigger::key, std::shared_ptr<LivePreroll> preroll = nullptr) {
        controller->start({.trigger = trigger, .onScreen = true, .otherAudio = true, .at = world.now()},
                          preroll);
        world.runUntilIdle();
    }
    /// A conversation whose line 0 is ready.
    void listening(const char* ready = readyText) {
        start();
        line(0)->open();
        says(0, ready);
        ASSERT_TRUE(phase().is<P::Listening>()) << phase().name();
    }
    bool logged(std::string_view text) { return sink->contains(text); }
    std::vector<std::string> conversationLines() {
        std::vector<std::string> out;
        for (const auto& m : sink->messages()) {
            if (m.starts_with("[conversation]")) {
                out.push_back(m);
            }
        }
        return out;
    }
};

TEST_F(ControllerTest, AFreshControllerIsIdle) {
    EXPECT_EQ(controller->state.peek(), LiveConversationState{});
    EXPECT_EQ(controller->minutes(), 0);
    EXPECT_EQ(controller->session.peek(), nullptr);
    EXPECT_EQ(controller->lastStart.peek(), std::nullopt);
    EXPECT_EQ(controller->limits.peek(), (LiveLimits{10000, 120000, 600000, 25.0}));
    EXPECT_EQ(controller->lastHeardAt(), rt::Instant::min());
    EXPECT_EQ(tracer->category, "voice");
    EXPECT_FALSE(tracer->subsystem.empty());
    EXPECT_TRUE(tracer->entries.empty());
    EXPECT_EQ(connects->calls, 0);
}

TEST_F(ControllerTest, StartOpensTheLineWithTheStartsOptions) {
    start(LiveTrigger::wake);
    EXPECT_EQ(phase(), P(P::Connecting{LiveTrigger::wake}));
    EXPECT_EQ(connects->calls, 1);
    const auto session = controller->session.peek();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->options().openedBy, "wake");
    EXPECT_EQ(session->options().otherAudio, true);
    EXPECT_EQ(session->options().conversation, (LiveHelloConversation{LiveTrigger::wake, true}));
    EXPECT_EQ(session->options().foundation.triggerAt, world.now());
    EXPECT_EQ(session->options().url, "wss://live.example/api/live");
    EXPECT_EQ(audio->starts, 1); // the mic starts before the line is up
    ASSERT_EQ(lines(), 1u);
    line(0)->open();
    says(0, readyText);
    EXPECT_EQ(phase(), P(P::Listening{}));
    EXPECT_EQ(controller->limits.peek().pauseEndMs, 60000);
    EXPECT_EQ(types(0), (std::vector<std::string>{"hello", "audio-env", "mute", "metrics", "device"}));
    EXPECT_EQ(events, (std::vector<E>{E::Start{LiveTrigger::wake}, E::Ready{}}));
    EXPECT_TRUE(logged("[conversation] line open (try 1)"));
}

TEST_F(ControllerTest, TheFoundationsTriggerTimeWins) {
    const rt::Instant earlier = world.now() - std::chrono::seconds(2);
    controller->setFoundation(
        [earlier](const Controller::Start&) {
            LiveFoundationOptions options;
            options.triggerAt = earlier;
            options.coldLaunch = true;
            return options;
        },
        [](LiveTrigger) {});
    start(LiveTrigger::orb);
    const auto session = controller->session.peek();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->options().foundation.triggerAt, earlier);
    EXPECT_TRUE(session->options().foundation.coldLaunch);
    EXPECT_EQ(session->options().openedBy, "tap");
}

TEST_F(ControllerTest, TheTransitionLogNamesSessionTurnPhasesAndEvent) {
    listening();
    controller->setMuted(true);
    says(0, R"({"type":"state","state":"thinking","turn":"A"})");
    says(0, R"({"type":"state","state":"thinking","turn":"B"})"); // only the turn changes: no line
    EXPECT_EQ(conversationLines(),
              (std::vector<std::string>{
                  "[conversation] - \u00b7 turn -: idle \u2192 connecting(key) (start key)",
                  "[conversation] line open (try 1)",
                  "[conversation] s1 \u00b7 turn -: connecting(key) \u2192 listening (ready)",
                  "[conversation] muted",
                  "[conversation] s1 \u00b7 turn -: listening \u2192 listening+muted (mute)",
                  "[conversation] s1 \u00b7 turn A: listening+muted \u2192 thinking+muted (server thinking)",
              }));
    EXPECT_EQ(controller->state.peek().turn, "B");
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(ControllerTest, EventNames) {
    const std::pair<E, const char*> cases[] = {
        {E::Start{LiveTrigger::wake}, "start wake"},
        {E::Server{LiveServerState::quiet, 1.0, "t", {}}, "server quiet"},
        {E::Heard{true}, "heard (quiet)"},
        {E::Heard{false}, "heard"},
        {E::Dip{true}, "dip"},
        {E::Dip{false}, "dip lifted"},
        {E::Pause{LivePauseReason::callNotes, std::nullopt}, "pause callNotes"},
        {E::Mute{true}, "mute"},
        {E::Mute{false}, "unmute"},
        {E::Retry{3}, "retry 3"},
        {E::GaveUp{"x"}, "gave up"},
        {E::AudioFailed{true}, "mic not allowed"},
        {E::AudioFailed{false}, "mic didn't start"},
        {E::Failed{LiveErrorKind::signIn}, "failed signIn"},
        {E::Ended{{LiveEndReason::detached, 0, 0}}, "ended detached"},
        {E::Cancel{}, "cancel"},
        {E::Ready{}, "ready"},
        {E::Unheard{}, "unheard"},
        {E::Resume{}, "resume"},
        {E::MutedSpeech{}, "talked while muted"},
        {E::Dropped{}, "dropped"},
        {E::MicSilent{}, "mic silent"},
        {E::MicHeard{}, "mic heard"},
        {E::Dismissed{}, "dismissed"},
    };
    for (const auto& [event, name] : cases) {
        EXPECT_EQ(Controller::eventName(event), name);
    }
}

TEST_F(ControllerTest, PrewarmOnlyWhileNoConversationIsOpen) {
    std::vector<LiveTrigger> prewarmed;
    controller->prewarm(LiveTrigger::wake); // the default callback does nothing
    controller->setFoundation([](const Controller::Start&) { return LiveFoundationOptions{}; },
                              [&prewarmed](LiveTrigger t) { prewarmed.push_back(t); });
    controller->prewarm(LiveTrigger::wake);
    start();
    controller->prewarm(LiveTrigger::key);
    EXPECT_EQ(prewarmed, std::vector<LiveTrigger>{LiveTrigger::wake});
}

TEST_F(ControllerTest, AStartWhileOneIsOpenIsRefused) {
    start();
    auto preroll = std::make_shared<LivePreroll>();
    controller->start({.trigger = LiveTrigger::wake, .onScreen = false, .otherAudio = std::nullopt, .at = {}},
                      preroll);
    EXPECT_TRUE(logged("[conversation] wake ignored: one is already connecting(key)"));
    EXPECT_FALSE(preroll->isOpen());
    EXPECT_EQ(connects->calls, 1);
}

TEST_F(ControllerTest, AStartWithTheMicDeniedOpensNoLine) {
    permission = LiveMicPermission::denied;
    auto preroll = std::make_shared<LivePreroll>();
    start(LiveTrigger::key, preroll);
    EXPECT_EQ(phase(), P(P::Problem{LiveProblem::Denied{}}));
    EXPECT_EQ(connects->calls, 0);
    EXPECT_EQ(controller->generation(), 1); // raised by the teardown only
    EXPECT_FALSE(preroll->isOpen());
}

TEST_F(ControllerTest, AFailedConnectIsASignInProblem) {
    connects->fail = true;
    start();
    EXPECT_EQ(phase(), P(P::Problem{LiveProblem::Error{LiveErrorKind::signIn}}));
    EXPECT_TRUE(logged("[conversation] no line to open:"));
    EXPECT_EQ(controller->session.peek(), nullptr);
}

TEST_F(ControllerTest, AMicThatWontStartEndsTheOpening) {
    audio->failStarts = 1;
    start();
    EXPECT_EQ(phase(), P(P::Problem{LiveProblem::MicBusy{}}));
    EXPECT_TRUE(logged("[conversation] the mic didn't start:"));
    EXPECT_EQ(controller->session.peek(), nullptr);
    EXPECT_EQ(lines(), 0u);
}

TEST_F(ControllerTest, CancelWhileConnectingAndEndBehaveAlike) {
    start();
    const auto session = controller->session.peek();
    controller->end(); // connecting: a cancel
    EXPECT_EQ(controller->state.peek(), LiveConversationState{});
    EXPECT_TRUE(session->ended);
    EXPECT_EQ(controller->endedAt.peek(), std::nullopt);
    EXPECT_EQ(tracer->openCount(), 0u);
    // A ready for the cancelled line changes nothing.
    line(0)->open();
    line(0)->receive(WebSocketMessage::text(readyText));
    world.runUntilIdle();
    EXPECT_EQ(phase(), P(P::Idle{}));
}

TEST_F(ControllerTest, EndSendsMetricsAndEndThenFinishes) {
    std::vector<LiveEndInfo> ended;
    controller->onEnded = [&ended](const LiveEndInfo& info) { ended.push_back(info); };
    listening();
    says(0, R"({"type":"state","state":"thinking","turn":"A"})");
    world.advance(rt::secs(3));
    const auto session = controller->session.peek();
    controller->end();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].reason, LiveEndReason::client);
    EXPECT_DOUBLE_EQ(ended[0].minutes, 0.05);
    EXPECT_EQ(ended[0].turns, 1);
    EXPECT_EQ(phase(), P(P::Ended{ended[0]}));
    auto sent = types(0);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], "metrics");
    EXPECT_EQ(sent.back(), "end");
    EXPECT_TRUE(session->ended);
    EXPECT_EQ(controller->session.peek(), nullptr);
    world.advance(rt::secs(60));
    EXPECT_DOUBLE_EQ(controller->minutes(), 0.05); // fixed once ended
    EXPECT_EQ(tracer->lines(), (std::vector<std::string>{"begin conversation key", "begin turn A",
                                                         "end turn A", "end conversation "}));
    controller->dismiss();
    EXPECT_EQ(phase(), P(P::Idle{}));
}

// The first opening: try 1 at once, then 2.5, 6, 12 and 20 s, no retry events, then offline.
TEST_F(ControllerTest, AFirstOpeningTriesFiveTimesThenGoesOffline) {
    start();
    const rt::Instant began = world.now();
    const double due[] = {0, 2.5, 6, 12, 20};
    for (std::size_t i = 0; i < 5; ++i) {
        if (i > 0) {
            world.advance(began + rt::secs(due[i]) - world.now() - std::chrono::milliseconds(1));
            ASSERT_EQ(lines(), i) << "try " << i + 1 << " came early";
            world.advance(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(lines(), i + 1) << "try " << i + 1;
        EXPECT_TRUE(phase().is<P::Connecting>());
        failLine(i);
        EXPECT_TRUE(logged("[conversation] connect try " + std::to_string(i + 1) + " failed:"));
    }
    EXPECT_EQ(phase(), P(P::Offline{}));
    EXPECT_TRUE(logged("[conversation] gave up after 5 tries"));
    EXPECT_EQ(events, (std::vector<E>{E::Start{LiveTrigger::key}, E::GaveUp{}}));
    EXPECT_EQ(controller->session.peek(), nullptr);
    EXPECT_EQ(tracer->openCount(), 0u);
}

TEST_F(ControllerTest, ADroppedLineResumesAfterHalfASecond) {
    listening();
    says(0, R"({"type":"user","text":"book a table for four","final":true})");
    line(0)->fail({WebSocketError::Code::connectionLost, ""});
    world.runUntilIdle();
    EXPECT_EQ(phase(), P(P::Reconnecting{1}));
    world.advance(rt::secs(0.49));
    EXPECT_EQ(lines(), 1u);
    world.advance(rt::secs(0.01));
    ASSERT_EQ(lines(), 2u);
    EXPECT_NE(line(1)->request.url.find("resume=r1"), std::string::npos) << line(1)->request.url;
    line(1)->open();
    says(1, readyText);
    EXPECT_TRUE(phase().is<P::Listening>());
    EXPECT_TRUE(logged("[conversation] line back (try 1, resumed)"));
    // A resumed line needs nothing said again.
    const auto sent = texts(1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), R"({"type":"say","text":"book a table for four"})"), 0);
}

TEST_F(ControllerTest, ARefusedResumeFallsBackToAFreshSessionAndResendsTheSentence) {
    listening();
    says(0, R"({"type":"user","text":"book a table for four","final":true})");
    line(0)->fail({WebSocketError::Code::connectionLost, ""});
    world.advance(rt::secs(0.5));
    ASSERT_EQ(lines(), 2u);
    events.clear();
    failLine(1, 404);
    EXPECT_TRUE(logged("[conversation] the session is gone (404); opening a fresh one"));
    ASSERT_EQ(lines(), 3u); // at once, the same try
    EXPECT_EQ(line(2)->request.url.find("resume="), std::string::npos);
    line(2)->open();
    says(2, readyText);
    EXPECT_TRUE(logged("[conversation] line back (try 1, a fresh session)"));
    EXPECT_TRUE(logged("[conversation] resending the owner's last sentence on the fresh session"));
    const auto sent = texts(2);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), R"({"type":"say","text":"book a table for four"})"), 1);
    EXPECT_TRUE(controller->unsent().resent);
}

TEST_F(ControllerTest, ALegacyServerGetsNoReconnects) {
    listening(legacyReadyText);
    EXPECT_TRUE(controller->serverIsLegacy.peek());
    EXPECT_TRUE(logged("[conversation] the server answered without the conversation protocol (protocol 1): "
                       "no reconnects"));
    says(0, R"({"type":"user","text":"what is on today","final":false})");
    line(0)->fail({WebSocketError::Code::connectionLost, ""});
    world.runUntilIdle();
    EXPECT_EQ(phase(), P(P::Offline{"what is on today"}));
    EXPECT_TRUE(logged("[conversation] the line dropped and this server can't resume it (protocol 1)"));
    world.advance(rt::secs(30));
    EXPECT_EQ(lines(), 1u);
    EXPECT_EQ(controller->session.peek(), nullptr);
}

TEST_F(ControllerTest, A401MeansSignIn) {
    listening();
    line(0)->fail({WebSocketError::Code::connectionLost, ""});
    world.advance(rt::secs(0.5));
    failLine(1, 401);
    EXPECT_EQ(phase(), P(P::Problem{LiveProblem::Error{LiveErrorKind::signIn}}));
    EXPECT_TRUE(logged("[conversation] this device isn't signed in"));
    world.advance(rt::secs(30));
    EXPECT_EQ(lines(), 2u);
}

TEST_F(ControllerTest, AReconnectGivesUpAfterThirtySeconds) {
    listening();
    says(0, R"({"type":"user","text":"send the invoice to Ann","final":true})");
    line(0)->fail({WebSocketError::Code::connectionLost, ""});
    world.runUntilIdle();
    // Each try waits 8 s for a ready that never comes: tries at 0.5, 8.5, 16.5 and 24.5 s (each overdue by
    // then, so at once), and at 32.5 s the window is over.
    const double at[] = {0.5, 8.5, 16.5, 24.5};
    double elapsed = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        world.advance(rt::secs(at[i] - elapsed - 0.01));
        EXPECT_EQ(lines(), i + 1) << i;
        world.advance(rt::secs(0.01));
        elapsed = at[i];
        ASSERT_EQ(lines(), i + 2) << i;
        EXPECT_EQ(phase(), P(P::Reconnecting{static_cast<std::int64_t>(i + 1)}));
        line(i + 1)->open();
    }
    world.advance(rt::secs(8));
    EXPECT_EQ(phase(), P(P::Offline{"send the invoice to Ann"}));
    EXPECT_TRUE(logged("[conversation] gave up after 5 tries"));
    EXPECT_EQ(lines(), 5u);
}

TEST_F(ControllerTest, TryNowEndsTheWaitAndTheNextWaitKeepsItsTime) {
    listening();
    line(0)->fail({WebSocketError::Code::connectionLost, ""});
    world.runUntilIdle();
    world.advance(rt::secs(0.5));
    failLine(1); // try 2 is due at 2.5 s
    EXPECT_TRUE(controller->waitingToReconnect());
    world.advance(rt::secs(0.5));
    controller->tryNow();
    world.runUntilIdle();
    ASSERT_EQ(lines(), 3u);
    EXPECT_EQ(phase(), P(P::Reconnecting{2}));
    failLine(2); // try 3 is due at 6 s
    // Mend: the first wait's timer (due at 2.5 s) leaves the next wait alone.
    world.advance(rt::secs(1.5));
    EXPECT_EQ(lines(), 3u);
    world.advance(rt::secs(3.4));
    EXPECT_EQ(lines(), 3u);
    world.advance(rt::secs(0.1));
    EXPECT_EQ(lines(), 4u);
}

TEST_F(ControllerTest, ANewStartMakesAnOldLoopStale) {
    listening();
    line(0)->fail({WebSocketError::Code::connectionLost, ""});
    world.advance(rt::secs(0.5));
    ASSERT_EQ(lines(), 2u);
    const auto old = controller->session.peek();
    controller->end();
    start();
    EXPECT_TRUE(old->ended);
    sink->clear();
    failLine(1);
    EXPECT_TRUE(conversationLines().empty());
    EXPECT_TRUE(phase().is<P::Connecting>());
}

TEST_F(ControllerTest, CloseReasonsGiveProblemKinds) {
    const std::pair<const char*, LiveErrorKind> cases[] = {
        {"This device isn't signed in.", LiveErrorKind::signIn},
        {"not signed in: over the limit", LiveErrorKind::signIn},
        {"Live voice is paused for this business", LiveErrorKind::paused},
        {"Daily LIMIT reached", LiveErrorKind::budget},
        {"spend", LiveErrorKind::budget},
        {"Over the CAP", LiveErrorKind::budget},
        {"", LiveErrorKind::server},
        {"internal error", LiveErrorKind::server},
    };
    for (const auto& [reason, kind] : cases) {
        EXPECT_EQ(Controller::closeKind(reason), kind) << reason;
    }
}

TEST_F(ControllerTest, AFatalErrorStopsTheLineWithItsKind) {
    listening();
    says(0, R"({"type":"error","message":"Today's spend cap is used up","fatal":true})");
    EXPECT_EQ(phase(), P(P::Problem{LiveProblem::Error{LiveErrorKind::budget}}));
    EXPECT_TRUE(logged("[conversation] the line stopped:"));
    EXPECT_EQ(controller->session.peek(), nullptr);
    EXPECT_EQ(tracer->openCount(), 0u);
}

TEST_F(ControllerTest, TheServersEndFinishesBeforeOnMessage) {
    std::vector<std::string> order;
    controller->onEnded = [&order](const LiveEndInfo&) { order.push_back("ended"); };
    controller->onMessage = [&order](const LiveServerMessage& m) {
        order.push_back(m.is<LiveServerMessage::Ended>() ? "message ended" : "message");
    };
    listening();
    order.clear();
    says(0, R"({"type":"ended","reason":"idle","minutes":2,"turns":3})");
    EXPECT_EQ(order, (std::vector<std::string>{"ended", "message ended"}));
    EXPECT_EQ(phase(), P(P::Ended{{LiveEndReason::idle, 2, 3}}));
    line(0)->closeFromPeer(1000, "idle");
    world.runUntilIdle();
    EXPECT_EQ(phase(), P(P::Ended{{LiveEndReason::idle, 2, 3}}));
}

TEST_F(ControllerTest, ServerMessagesKeepTranscriptTurnsAndSpend) {
    listening();
    says(0, R"({"type":"user","text":"  what is on today  ","final":false})");
    EXPECT_EQ(controller->you.peek(), "what is on today");
    EXPECT_TRUE(phase().is<P::Hearing>());
    says(0, R"({"type":"state","state":"thinking","turn":"A"})");
    says(0, R"({"type":"state","state":"thinking","turn":"A"})");
    EXPECT_EQ(controller->turns.peek(), 1);
    says(0, R"({"type":"assistant","id":"1","text":"Two bookings.","remark":false,"reason":"why"})");
    EXPECT_EQ(controller->assistant.peek(), "Two bookings.");
    EXPECT_EQ(controller->assistantRemarkReason.peek(), std::nullopt);
    says(0, R"({"type":"state","state":"speaking","turn":"A"})");
    // Two words over the assistant: shown, but not kept as the unsent sentence.
    says(0, R"({"type":"user","text":"thanks then","final":true})");
    EXPECT_EQ(controller->you.peek(), "thanks then");
    EXPECT_EQ(controller->unsent().pending, std::nullopt);
    says(0, R"({"type":"spend","usedUsd":1.5,"capUsd":25})");
    ASSERT_TRUE(controller->spend.peek());
    EXPECT_EQ(controller->spend.peek()->label(), "$1.50 of $25.00 used today");
    says(0, R"({"type":"state","state":"listening","ms":10000})");
    EXPECT_EQ(phase(), P(P::Listening{world.now() + rt::secs(10)}));
    says(0, R"({"type":"user","text":"and tomorrow at nine please","final":true})");
    EXPECT_EQ(controller->unsent().pending, "and tomorrow at nine please");
    says(0, R"({"type":"Turn"})");
    EXPECT_EQ(controller->unsent().pending, "and tomorrow at nine please");
    says(0, R"({"type":"turn"})");
    EXPECT_EQ(controller->unsent().pending, std::nullopt);
    EXPECT_EQ(controller->takeUnsentForMessage(), std::nullopt);
}

TEST_F(ControllerTest, AsidesKeepTheLastThree) {
    listening();
    for (const char* text : {"one", "two", "three", "  ", "four five"}) {
        says(0, std::string(R"({"type":"user","final":true,"aside":true,"text":")") + text + "\"}");
    }
    EXPECT_EQ(controller->asides.peek(), (std::vector<std::string>{"two", "three", "four five"}));
    EXPECT_EQ(controller->you.peek(), "");
    EXPECT_FALSE(controller->youFinal.peek());
    EXPECT_TRUE(phase().is<P::Listening>());
}

TEST_F(ControllerTest, TurnSignposts) {
    listening();
    says(0, R"({"type":"state","state":"thinking","turn":"A"})");
    says(0, R"({"type":"state","state":"speaking","turn":"A"})");
    says(0, R"({"type":"state","state":"thinking","turn":"B"})");
    says(0, R"({"type":"state","state":"paused"})");
    says(0, R"({"type":"state","state":"quiet"})");
    says(0, R"({"type":"state","state":"listening","turn":"C"})");
    EXPECT_EQ(tracer->lines(),
              (std::vector<std::string>{"begin conversation key", "begin turn A", "end turn A",
                                        "begin turn B", "end turn B", "begin turn C", "end turn C"}));
    EXPECT_EQ(tracer->entries.front().id, platform::Tracer::exclusiveId);
    EXPECT_NE(tracer->entries[1].id, tracer->entries[3].id);
}

TEST_F(ControllerTest, TheHearingWatchAppliesUnheardAfterMoreThanThreeSeconds) {
    listening();
    says(0, R"({"type":"user","text":"hello there","final":false})");
    ASSERT_TRUE(phase().is<P::Hearing>());
    const rt::Instant heardAt = controller->lastHeardAt();
    EXPECT_EQ(heardAt, world.now());
    // Lines every 2 s keep it hearing.
    world.advance(rt::secs(2));
    says(0, R"({"type":"user","text":"hello there, I","final":false})");
    world.advance(rt::secs(2));
    says(0, R"({"type":"user","text":"hello there, I want","final":false})");
    EXPECT_TRUE(phase().is<P::Hearing>());
    // The poll at 3.0 s after the last line is not past the limit; the one at 3.5 s is.
    world.advance(rt::secs(3.0));
    EXPECT_TRUE(phase().is<P::Hearing>());
    world.advance(rt::secs(0.5));
    EXPECT_EQ(phase(), P(P::Listening{}));
    EXPECT_EQ(events.back(), E(E::Unheard{}));
}

TEST_F(ControllerTest, TheHearingWatchStopsWhenHearingEnds) {
    listening();
    says(0, R"({"type":"user","text":"hello there","final":false})");
    says(0, R"({"type":"state","state":"thinking","turn":"A"})");
    world.advance(rt::secs(10));
    EXPECT_EQ(phase(), P(P::Thinking{}));
    EXPECT_EQ(std::count(events.begin(), events.end(), E(E::Unheard{})), 0);
}

// Mend: pictures queued while the connection options are awaited keep only the newest three.
TEST_F(ControllerTest, CommandsBeforeASessionAreQueuedAndReplayed) {
    connects->hold = rt::OneShot<void>();
    start();
    EXPECT_EQ(controller->session.peek(), nullptr);
    controller->pushToTalk(true, false);
    controller->pushToTalk(true, false); // a second press acts once
    controller->pushToTalk(false, true);
    controller->setVision(true, false);
    for (int i = 0; i < 5; ++i) {
        LiveFrameHeader header;
        header.at = i;
        controller->sendFrame(header, Bytes(10, static_cast<std::uint8_t>(i)));
    }
    using Q = Controller::Queued;
    ASSERT_EQ(controller->queued().size(), 6u);
    EXPECT_EQ(controller->queued()[0], Q(Q::Ptt{true, false}));
    EXPECT_EQ(controller->queued()[1], Q(Q::Ptt{false, true}));
    EXPECT_EQ(controller->queued()[2], Q(Q::Vision{true, false}));
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(std::get<Q::Frame>(controller->queued()[i].value).header.at, static_cast<double>(i - 1));
    }
    connects->hold->resolve();
    world.runUntilIdle();
    const auto session = controller->session.peek();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(controller->queued().empty());
    EXPECT_EQ(session->pttUpPending, true);
    ASSERT_EQ(session->pendingFrames.size(), 3u);
    EXPECT_EQ(session->pendingFrames.front().first.at, 2.0);
    line(0)->open();
    says(0, readyText);
    const auto sent = texts(0);
    EXPECT_NE(std::find(sent.begin(), sent.end(), R"({"type":"vision","camera":true,"screen":false})"),
              sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), R"({"type":"ptt","on":false,"send":true})"), sent.end());
}

TEST_F(ControllerTest, QueuedCommandsGoWhenTheConversationStopsBeingOpen) {
    connects->hold = rt::OneShot<void>();
    start();
    controller->setVision(true, true);
    controller->cancel();
    EXPECT_TRUE(controller->queued().empty());
    controller->setVision(true, true);
    controller->sendFrame(LiveFrameHeader{}, Bytes(4, 1));
    EXPECT_TRUE(controller->queued().empty()); // idle: ignored, not queued
}

TEST_F(ControllerTest, APauseWhileConnectingStartsTheSessionPaused) {
    connects->hold = rt::OneShot<void>();
    start();
    controller->pause(LivePauseReason::call);
    EXPECT_TRUE(phase().is<P::Connecting>());
    connects->hold->resolve();
    world.runUntilIdle();
    EXPECT_TRUE(controller->session.peek()->paused);
    EXPECT_EQ(audio->starts, 0);
    line(0)->open();
    says(0, readyText);
    ASSERT_TRUE(phase().is<P::Paused>());
    EXPECT_EQ(phase().as<P::Paused>().reason, LivePauseReason::call);
    controller->resume();
    EXPECT_EQ(phase(), P(P::Listening{}));
    EXPECT_EQ(audio->starts, 1);
}

TEST_F(ControllerTest, APauseEndsAfterTheLimitsPause) {
    listening(); // the ready's limits: a 60 s pause
    controller->pause(LivePauseReason::lid);
    EXPECT_EQ(phase(), P(P::Paused{LivePauseReason::lid, world.now() + rt::secs(60)}));
    controller->pause(LivePauseReason::call); // in a pause: nothing
    EXPECT_EQ(phase().as<P::Paused>().reason, LivePauseReason::lid);
}

TEST_F(ControllerTest, AMicThatWontReopenAfterAPauseIsAProblem) {
    listening();
    controller->pause(LivePauseReason::call);
    audio->failStarts = 1;
    permission = LiveMicPermission::denied;
    controller->resume();
    EXPECT_EQ(phase(), P(P::Problem{LiveProblem::Denied{}}));
    EXPECT_TRUE(logged("[conversation] the mic didn't open again after the pause:"));
    EXPECT_EQ(controller->session.peek(), nullptr);
}

TEST_F(ControllerTest, MuteSummonInterruptAndTryNowActOnlyWhereAllowed) {
    controller->setMuted(true);
    EXPECT_TRUE(events.empty());
    listening();
    controller->setMuted(true);
    controller->setMuted(true);
    EXPECT_TRUE(controller->session.peek()->muted());
    EXPECT_EQ(std::count(events.begin(), events.end(), E(E::Mute{true})), 1);
    controller->interrupt(); // listening: nothing
    controller->summon();
    EXPECT_TRUE(logged("[conversation] summoned while listening: the follow-up window opens again"));
    EXPECT_EQ(types(0).back(), "listen");
    says(0, R"({"type":"state","state":"thinking","turn":"A"})");
    sink->clear();
    controller->summon();
    EXPECT_TRUE(conversationLines().empty());
    controller->interrupt();
    EXPECT_EQ(types(0).back(), "interrupt");
    // Over: tryNow starts again with the kept start and no preroll.
    controller->end();
    const auto before = connects->calls;
    controller->tryNow();
    world.runUntilIdle();
    EXPECT_EQ(connects->calls, before + 1);
    EXPECT_TRUE(phase().is<P::Connecting>());
}

TEST_F(ControllerTest, MicVerdictsReportTheRouteAndASilentOneIsCantHear) {
    listening();
    const auto session = controller->session.peek();
    session->onMicVerdict(MicCheck::Heard{0.2f});
    EXPECT_EQ(texts(0).back(), R"({"type":"device","route":"speaker","aec":"guard","micCheck":"heard"})");
    EXPECT_TRUE(phase().is<P::Listening>());
    session->onMicVerdict(MicCheck::Silent{});
    EXPECT_EQ(phase(), P(P::Problem{LiveProblem::CantHear{}}));
    controller->dismiss(); // cantHear is not over
    EXPECT_TRUE(phase().isProblem<LiveProblem::CantHear>());
    session->onMicRecovered();
    EXPECT_EQ(phase(), P(P::Listening{}));
}

TEST_F(ControllerTest, TryNowRestartsASilentMic) {
    listening();
    controller->session.peek()->onMicVerdict(MicCheck::Silent{});
    ASSERT_TRUE(phase().isProblem<LiveProblem::CantHear>());
    const int starts = audio->starts;
    controller->tryNow();
    EXPECT_EQ(audio->starts, starts + 1);
    EXPECT_TRUE(phase().isProblem<LiveProblem::CantHear>());
    // A restart that fails ends the conversation; the session goes while its own call unwinds.
    audio->failStarts = 1;
    controller->tryNow();
    world.runUntilIdle();
    EXPECT_EQ(phase(), P(P::Problem{LiveProblem::MicBusy{}}));
    EXPECT_EQ(controller->session.peek(), nullptr);
}

TEST_F(ControllerTest, AMicThatStopsMidwayEndsTheConversation) {
    listening();
    audio->failStarts = 1;
    controller->session.peek()->restartAudio();
    world.runUntilIdle();
    EXPECT_EQ(phase(), P(P::Problem{LiveProblem::MicBusy{}}));
    EXPECT_TRUE(logged("[conversation] the mic stopped mid-conversation:"));
    EXPECT_EQ(controller->session.peek(), nullptr);
}

// The controller end to end against the loopback WebSocket server playing the live voice service; the
// controller runs on the test world's main queue, the socket's I/O is real.
struct LoopbackControllerTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped{sink};
    tandro::test::WebSocketServer server;
    std::shared_ptr<FakeAudioPort> audio = std::make_shared<FakeAudioPort>();
    std::shared_ptr<Connects> connects = [this] {
        auto c = std::make_shared<Connects>();
        c->url = server.url() + "/api/live";
        return c;
    }();
    std::shared_ptr<Controller> controller =
        Controller::make({.connect = [c = connects] { return connectWith(c); },
                          .makeAudio = [a = audio]() -> std::shared_ptr<LiveAudioPort> { return a; },
                          .micPermission = [] { return LiveMicPermission::granted; },
                          .route = [] { return std::optional<std::string>(); },
                          .wait = [](double seconds) { return sleepSeconds(seconds); }},
                         platform::makeBeastWebSocketConnector(), platform::makeTracer);

    ~LoopbackControllerTest() override {
        if (const auto& session = controller->session.peek()) {
            session->close();
        }
        world.runUntilIdle();
    }
    bool pump(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            world.runUntilIdle();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    const P& phase() { return controller->state.peek().phase; }
};

TEST_F(LoopbackControllerTest, AConversationResumesAfterACutAndEnds) {
    using tandro::test::WebSocketStep;
    // After the ready: "mute", "metrics" and, once the controller has the line, "device".
    server.enqueue({.steps = {WebSocketStep::waitForMessages(1), WebSocketStep::text(readyText),
                              WebSocketStep::waitForMessages(4),
                              WebSocketStep::text(R"({"type":"state","state":"thinking","turn":"A"})"),
                              WebSocketStep::text(R"({"type":"assistant","id":"1","text":"Two bookings."})"),
                              WebSocketStep::text(R"({"type":"state","state":"listening","ms":10000})"),
                              WebSocketStep::cut()}});
    server.enqueue({.steps = {WebSocketStep::waitForMessages(1), WebSocketStep::text(readyText)}});
    controller->start({.trigger = LiveTrigger::key, .onScreen = false, .otherAudio = std::nullopt, .at = {}});
    ASSERT_TRUE(pump([&] { return phase().is<P::Reconnecting>(); })) << phase().name();
    EXPECT_EQ(controller->assistant.peek(), "Two bookings.");
    EXPECT_EQ(controller->turns.peek(), 1);
    world.advance(rt::secs(0.5));
    ASSERT_TRUE(pump([&] { return phase().is<P::Listening>(); })) << phase().name();
    EXPECT_EQ(server.connection(1).query, "resume=r1");
    controller->end();
    ASSERT_TRUE(server.waitFor(1, [](const tandro::test::WebSocketRecord& r) { return r.ended; }));
    EXPECT_EQ(server.connection(1).closeCode, 1001);
    EXPECT_EQ(phase().as<P::Ended>().info.reason, LiveEndReason::client);
}

// Mended: ending behind a slow uplink still delivers metrics and "end": the controller ends through the
// session's bounded end, which closes the line only once they are written.
TEST_F(LoopbackControllerTest, EndReachesTheServerBehindASlowWrite) {
    using tandro::test::WebSocketStep;
    server.enqueue({.readPause = std::chrono::milliseconds(100),
                    .steps = {WebSocketStep::waitForMessages(1), WebSocketStep::text(readyText)}});
    controller->start({.trigger = LiveTrigger::key, .onScreen = false, .otherAudio = std::nullopt, .at = {}});
    ASSERT_TRUE(pump([&] { return phase().is<P::Listening>(); })) << phase().name();
    for (int i = 0; i < 4; ++i) {
        controller->session.peek()->say(std::string(3 * 1024 * 1024, 'a'));
    }
    controller->end();
    EXPECT_EQ(phase().as<P::Ended>().info.reason, LiveEndReason::client);
    ASSERT_TRUE(server.waitFor(0, [](const tandro::test::WebSocketRecord& r) { return r.ended; }));
    const auto record = server.connection(0);
    ASSERT_GE(record.texts.size(), 3u);
    EXPECT_NE(record.texts[record.texts.size() - 2].find(R"("type":"metrics")"), std::string::npos);
    EXPECT_EQ(record.texts.back().substr(0, 40), R"({"type":"end"})");
    EXPECT_EQ(record.closeCode, 1001);
}

TEST_F(LoopbackControllerTest, AnUnauthorisedLineAsksForSignIn) {
    server.enqueue({.refuse = 401});
    controller->start({.trigger = LiveTrigger::key, .onScreen = false, .otherAudio = std::nullopt, .at = {}});
    ASSERT_TRUE(pump([&] { return !phase().isOpen(); })) << phase().name();
    EXPECT_EQ(phase(), P(P::Problem{LiveProblem::Error{LiveErrorKind::signIn}}));
    EXPECT_EQ(server.connections().size(), 1u);
}

} // namespace
} // namespace tandro::voice

/*
 * Checks the voice adapter at three levels: the URLs it builds, how it reads an answer's status
 * and body, and whole calls. The first two cause no traffic. Whole calls go to a loopback HTTP
 * server for the check and a fake connector for the socket, so a test can inspect both records
 * afterwards and also show that nothing was sent. Replies are queued before the call that consumes
 * them, and the session and org are set first because they decide the headers.
 */
#include "api/adapters/voice_api.hpp"
#include "platform/websocket/fake_web_socket.hpp"
#include "tests/api/adapters/adapter_helpers.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using adapter_test::makeClient;
using adapter_test::signedIn;
using test::LoopbackServer;
using test::Reply;
using On = VoiceCheckResult::On;

struct VoiceURLCase {
    std::string server;
    std::string check;
    std::string socket;
};

TEST(TandroVoiceAPI, BuildsItsURLsOnTheServersOwnPath) {
    for (const auto& c : std::vector<VoiceURLCase>{
             {"https://api.example.com:8443/base/", "https://api.example.com:8443/base/api/assistant/voice",
              "wss://api.example.com:8443/base/api/assistant/voice?surface=macos"},
             {"http://127.0.0.1:9000", "http://127.0.0.1:9000/api/assistant/voice",
              "ws://127.0.0.1:9000/api/assistant/voice?surface=macos"},
             {"https://a.example/x?drop=1", "https://a.example/x/api/assistant/voice",
              "wss://a.example/x/api/assistant/voice?surface=macos"},
         }) {
        TandroVoiceAPI voice(makeClient(c.server, signedIn()), std::nullopt, TandroVoiceAPI::thisSurface,
                             std::make_shared<platform::FakeWebSocketConnector>());
        EXPECT_EQ(voice.url(false, {}), c.check) << c.server;
        EXPECT_EQ(voice.url(true, {{"surface", "macos"}}), c.socket) << c.server;
    }
}

TEST(TandroVoiceAPI, ReadsTheAnswerLeniently) {
    EXPECT_EQ(TandroVoiceAPI::read(200, ""), VoiceCheckResult(On{VoiceCheck{}}));
    // Each field falls back alone, so one bad value does not spoil the rest: the number 1 is not
    // taken as true for notice, the string "lots" gives an empty allowance, and 12.9 minutes
    // become 12. An empty lang is kept as it is.
    EXPECT_EQ(TandroVoiceAPI::read(200,
                                   R"({"firstNotice":true,"notice":1,"allowance":"lots","minutesLeft":12.9,)"
                                   R"("lang":""})"),
              VoiceCheckResult(On{VoiceCheck{true, false, VoiceAllowance{}, 12, ""}}));
    // A null lang becomes "en", unlike the empty string above. The text "5" is not converted to a
    // number and a warn of 1e30 is not accepted; both end as no value while their neighbours are
    // kept.
    EXPECT_EQ(TandroVoiceAPI::read(201,
                                   R"({"allowance":{"reached":true,"usedShare":0.5,"left":3,"warn":1e30,)"
                                   R"("resetsAt":1700000000000},"minutesLeft":"5","lang":null})"),
              VoiceCheckResult(On{VoiceCheck{false, false, VoiceAllowance{true, 0.5, 3, std::nullopt, 1.7e12},
                                             std::nullopt, "en"}}));
    // Fractions are cut toward zero, so -2.5 gives -2 where rounding down would give -3.
    EXPECT_EQ(TandroVoiceAPI::read(200, R"({"minutesLeft":-2.5})").as<On>().check.minutesLeft, -2);
    for (const char* body : {"[]", "not json", "\"text\""}) {
        EXPECT_TRUE(TandroVoiceAPI::read(200, body).is<VoiceCheckResult::Unknown>()) << body;
    }
    // Nesting is read as deep as every other answer, not to Boost's default of 32.
    const auto nested = [](std::size_t depth) {
        // Puts the arrays inside an outer object, so nested(40) is 41 levels deep and still read.
        // At 600 the whole body is given up, and the valid minutesLeft goes with it.
        return R"({"minutesLeft":5,"extra":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    EXPECT_EQ(TandroVoiceAPI::read(200, nested(40)).as<On>().check.minutesLeft, 5);
    EXPECT_TRUE(TandroVoiceAPI::read(200, nested(600)).is<VoiceCheckResult::Unknown>());
    for (int status : {401, 403, 404}) {
        EXPECT_TRUE(TandroVoiceAPI::read(status, "{}").is<VoiceCheckResult::Off>()) << status;
    }
    // 402 is Unknown although it is a 4xx status like the three above, so Off must not be read
    // from the whole range.
    for (int status : {402, 500, 302}) {
        EXPECT_TRUE(TandroVoiceAPI::read(status, "{}").is<VoiceCheckResult::Unknown>()) << status;
    }
}

struct VoiceCheckTest : ::testing::Test {
    LoopbackServer server;
    std::shared_ptr<platform::FakeWebSocketConnector> connector =
        std::make_shared<platform::FakeWebSocketConnector>();

    VoiceCheckResult check(TandroVoiceAPI& voice) { return rt::test::syncWait(rt::pool(), voice.check()); }
};

TEST_F(VoiceCheckTest, AsksWithTheIdentityHeaders) {
    server.enqueue(Reply::json(200, R"({"minutesLeft":30,"lang":"fr"})"));
    auto client = makeClient(server.url() + "/base/", signedIn());
    client->setOrgId("org-current");
    TandroVoiceAPI voice(client, std::nullopt, TandroVoiceAPI::thisSurface, connector);
    EXPECT_EQ(check(voice), VoiceCheckResult(On{VoiceCheck{false, false, {}, 30, "fr"}}));
    auto r = server.requests().at(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/base/api/assistant/voice");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(r.header("User-Agent"), "KorvanelApp/1.0 (Linux 6.1; PC)");
    EXPECT_EQ(r.header("X-Korvanel-Device"), "dev-1");
    EXPECT_EQ(r.header("Accept-Language"), "fr-FR, en-GB;q=0.9");
    EXPECT_EQ(r.header("X-Korvanel-Org"), "org-current");
    EXPECT_EQ(r.header("Accept"), "application/json");
}

TEST_F(VoiceCheckTest, TheGivenBusinessWinsAndNoneSendsNoHeader) {
    server.enqueue(Reply::json(200, "{}"));
    server.enqueue(Reply::json(200, "{}"));
    auto client = makeClient(server.url(), signedIn());
    client->setOrgId("org-current");
    // The org given to the constructor outranks the client's; with nullopt there, the client's
    // current org is used, as in the test above.
    TandroVoiceAPI given(client, "org-given", "macos", connector);
    check(given);
    // With this cleared, neither source has an org. The header must then be absent altogether, not
    // sent empty, which is why hasHeader is asked below.
    client->setOrgId(std::nullopt);
    TandroVoiceAPI none(client, std::nullopt, "macos", connector);
    check(none);
    EXPECT_EQ(server.requests().at(0).header("X-Korvanel-Org"), "org-given");
    EXPECT_FALSE(server.requests().at(1).hasHeader("X-Korvanel-Org"));
}

TEST_F(VoiceCheckTest, RefusalsTurnVoiceOffWithoutSigningOut) {
    server.enqueue(Reply::json(401, R"({"error":{"code":"unauthorized","message":"no"}})"));
    server.enqueue(Reply::json(500, "{}"));
    auto tokens = signedIn();
    TandroVoiceAPI voice(makeClient(server.url(), tokens), std::nullopt, "macos", connector);
    EXPECT_TRUE(check(voice).is<VoiceCheckResult::Off>());
    EXPECT_TRUE(check(voice).is<VoiceCheckResult::Unknown>());
    EXPECT_EQ(tokens->load(), client_test::session);
    EXPECT_EQ(server.requestCount(), 2u); // no retry
}

TEST_F(VoiceCheckTest, WithoutASessionNothingIsSent) {
    // The store has a device id but no session. Both calls must stop before any traffic: check
    // reports Off, and connect returns null without asking the connector for a task.
    auto tokens = std::make_shared<MemoryTokenStore>(std::nullopt, "dev-1");
    TandroVoiceAPI voice(makeClient(server.url(), tokens), std::nullopt, "macos", connector);
    EXPECT_TRUE(check(voice).is<VoiceCheckResult::Off>());
    EXPECT_EQ(voice.connect("c1", {}), nullptr);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(connector->tasks().empty());
}

TEST_F(VoiceCheckTest, NoAnswerWithinFifteenSecondsIsUnknown) {
    // Time is virtual here while the connection to the silent server is real. After 14.9 seconds
    // the call is still pending; 0.2 more make 15.1, just past the limit, without a real wait of
    // that length.
    rt::test::World world;
    server.enqueue(Reply::silent());
    TandroVoiceAPI voice(makeClient(server.url(), signedIn()), std::nullopt, "macos", connector);
    auto call = rt::spawn(world.main(), voice.check());
    world.runUntilIdle();
    // The request must have arrived before the clock moves, so that the advance falls on a call
    // that is waiting for its answer.
    ASSERT_TRUE(server.waitForRequests(1));
    world.advance(rt::secs(14.9));
    world.runUntilIdle();
    EXPECT_FALSE(call.done());
    world.advance(rt::secs(0.2));
    ASSERT_TRUE(adapter_test::pump(world, [&] { return call.done(); }));
    EXPECT_TRUE(world.run(client_test::joined(call)).is<VoiceCheckResult::Unknown>());
}

TEST_F(VoiceCheckTest, TheSocketCarriesTheIdentityAndItsQuery) {
    auto client = makeClient("http://localhost:1/", signedIn());
    client->setOrgId("org-1");
    TandroVoiceAPI voice(client, std::nullopt, "macos", connector);
    // A socket nobody closes lives as long as its connection, which the fake never ends: both are closed.
    const auto first = voice.connect("", {});
    // An empty conversation id and none at all differ: the first still adds conversationId= to the
    // query, the second leaves the parameter out.
    const auto second = voice.connect(std::nullopt, {});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->close();
    second->close();
    auto tasks = connector->tasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0]->request.url, "ws://localhost:1/api/assistant/voice?surface=macos&conversationId=");
    EXPECT_EQ(tasks[1]->request.url, "ws://localhost:1/api/assistant/voice?surface=macos");
    EXPECT_EQ(tasks[0]->request.headers,
              (platform::WebSocketHeaders{{"Authorization", "Bearer tok-1"},
                                          {"User-Agent", "KorvanelApp/1.0 (Linux 6.1; PC)"},
                                          {"X-Korvanel-Device", "dev-1"},
                                          {"Accept-Language", "fr-FR, en-GB;q=0.9"},
                                          {"X-Korvanel-Org", "org-1"}}));
    EXPECT_EQ(tasks[0]->request.maxMessageSize, 4u * 1024 * 1024);
    EXPECT_EQ(tasks[0]->request.handshakeTimeout, rt::secs(60));
    EXPECT_EQ(tasks[0]->resumes(), 1);
}

TEST_F(VoiceCheckTest, TheTokenTravelsInTheClearOnlyToThisMachine) {
    for (const char* server : {"http://api.example.com", "http://10.0.0.2:8080/"}) {
        TandroVoiceAPI voice(makeClient(server, signedIn()), std::nullopt, "macos", connector);
        EXPECT_EQ(voice.connect(std::nullopt, {}), nullptr) << server;
    }
    for (const char* server : {"http://127.0.0.1:8080", "http://[::1]:8080", "https://api.example.com"}) {
        TandroVoiceAPI voice(makeClient(server, signedIn()), std::nullopt, "macos", connector);
        const auto socket = voice.connect(std::nullopt, {});
        EXPECT_NE(socket, nullptr) << server;
        if (socket) {
            socket->close();
        }
    }
    // Only the three accepted servers count here: a refused address must not reach the connector
    // at all, since the request handed to it carries the token.
    EXPECT_EQ(connector->tasks().size(), 3u);
}

} // namespace
} // namespace tandro

/*
 * Counts how often token stores go to the keychain while an API client sends requests through a
 * fake transport. Secrets pass from the fake secret store through Keychain and a token store into
 * the request headers, which are read back from the recorded requests. Code inside world.run is on
 * the main queue, where blocking keychain calls are refused, while the test body outside it may
 * make them. A refusal is logged as a fault, so the log sink has to be in place before requests
 * run.
 */
#include "api/adapters/keychain_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "platform/keychain/fake_secret_store.hpp"
#include "tests/api/client/client_test_helpers.hpp"
#include "tests/api/client/test_endpoints.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace testing_api;
using Step = FakeHttpTransport::Step;

// The keychain answers from its own queue; a blocking keychain call on the main queue would be refused and
// logged as a fault.
TEST(TokenReads, ARequestBuiltOnTheMainQueueReadsTheKeychainOnlyTheFirstTime) {
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    rt::test::World world;
    auto secrets = std::make_shared<platform::FakeSecretStore>();
    Keychain keychain(secrets, "app.test");
    const std::string stored = json::encode(client_test::session);
    // Stored as JSON bytes, and written outside world.run, where the blocking call is allowed.
    keychain.set(std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()), "session");
    // The length 5 leaves out the literal's closing zero byte, which would otherwise become part
    // of the id.
    keychain.set(std::span(reinterpret_cast<const std::uint8_t*>("dev-7"), 5), "device-id");
    auto tokens = std::make_shared<KeychainTokenStore>(keychain);
    auto transport = std::make_shared<FakeHttpTransport>();
    APIClient client(APIClient::Configuration("https://api.example.com", "ua"), tokens, transport, {}, {},
                     [] { return std::vector<std::string>{"en"}; });

    // Each round has its own answer, so a reply that belonged to an earlier request would be
    // noticed.
    for (const char* answer : {"1", "2", "3"}) {
        transport->enqueue(Step::json(200, std::string(R"({"ok":")") + answer + "\"}"));
        EXPECT_EQ(world.run(client.send<GetThing>({.path = {{"id", "7"}}})).ok, answer);
        // The session and the device id make 2 after the first round, and the count must still be
        // 2 after the third.
        EXPECT_EQ(secrets->readCount(), 2) << "one read of each item, the first time only";
    }
    for (const HttpRequest& r : transport->requests()) {
        EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
        EXPECT_EQ(r.header("X-Korvanel-Device"), "dev-7");
    }
    EXPECT_TRUE(tokens->loadsInstantly());
    // A blocking read on the main queue might not change the headers, but it would leave a fault
    // record here.
    for (const auto& record : sink->records()) {
        EXPECT_NE(record.level, log::Level::fault) << record.message;
    }

    // Written through and dropped on clear, without another read.
    tokens->clear();
    transport->enqueue(Step::json(200, R"({"ok":"4"})"));
    EXPECT_EQ(world.run(client.send<GetThing>({.path = {{"id", "7"}}})).ok, "4");
    EXPECT_EQ(transport->requests().back().header("Authorization"), std::nullopt);
    EXPECT_EQ(secrets->readCount(), 2);
}

// A keychain kept shut (its prompt cancelled, or locked) or one that cannot keep a new id: every request of
// the run names one device, the keychain is asked only off the main queue, and a shut one is not asked again
// (each ask would bring its prompt back).
TEST(TokenReads, AKeychainThatCannotKeepTheIdGivesOneIdForTheRun) {
    struct Case {
        platform::SecretStatus reads;
        std::optional<platform::SecretStatus> stores;
        int readCount;
        int storeCount;
    };
    // A denied or locked first read ends all asking, hence 1 read for three requests. notFound is
    // a proper answer, so the session and the device id are both looked up once, hence 2.
    const Case cases[] = {
        {platform::SecretStatus::denied, platform::SecretStatus::denied, 1, 0},
        {platform::SecretStatus::locked, std::nullopt, 1, 0},
        // Signed out, so the new id is not even offered to the keychain.
        {platform::SecretStatus::notFound, platform::SecretStatus::denied, 2, 0},
    };
    for (const auto& c : cases) {
        auto sink = std::make_shared<log::MemorySink>();
        log::ScopedSink scoped(sink);
        rt::test::World world;
        auto secrets = std::make_shared<platform::FakeSecretStore>();
        // An empty fake store already answers notFound, so that case needs no set-up.
        if (c.reads != platform::SecretStatus::notFound)
            secrets->failReads(c.reads);
        secrets->failStores(c.stores);
        Keychain keychain(secrets, "app.test");
        auto tokens = std::make_shared<KeychainTokenStore>(keychain);
        auto transport = std::make_shared<FakeHttpTransport>();
        APIClient client(APIClient::Configuration("https://api.example.com", "ua"), tokens, transport, {}, {},
                         [] { return std::vector<std::string>{"en"}; });
        for (int i = 0; i < 3; ++i) {
            transport->enqueue(Step::json(200, R"({"ok":"1"})"));
            EXPECT_EQ(world.run(client.send<GetThing>({.path = {{"id", "7"}}})).ok, "1");
        }
        // The id is made up during the run, so the test can check its length and that it stays the
        // same, but not its value.
        const auto id = transport->requests().front().header("X-Korvanel-Device");
        ASSERT_TRUE(id && id->size() == 43) << static_cast<int>(c.reads);
        for (const HttpRequest& r : transport->requests())
            EXPECT_EQ(r.header("X-Korvanel-Device"), id);
        EXPECT_EQ(secrets->readCount(), c.readCount) << static_cast<int>(c.reads);
        EXPECT_EQ(secrets->storeCount(), c.storeCount) << static_cast<int>(c.reads);
        for (const auto& record : sink->records())
            EXPECT_NE(record.level, log::Level::fault) << record.message;
    }
}

TEST(TokenReads, ARegisterStoreReadsItsDeviceIdOnce) {
    rt::test::World world;
    auto secrets = std::make_shared<platform::FakeSecretStore>();
    Keychain keychain(secrets, "app.test");
    keychain.set(std::span(reinterpret_cast<const std::uint8_t*>("dev-7"), 5), "device-id");
    RegisterTokenStore store(keychain);
    world.run(store.preload());
    // The second preload must be answered from memory, which keeps the count at 1.
    world.run(store.preload());
    EXPECT_EQ(secrets->readCount(), 1);
    // deviceId is called inside the world, where a blocking read would be refused, so "dev-7" can
    // come only from what preload kept. The store is passed as a parameter because a coroutine
    // keeps its parameters in its own frame, but not the captures of a temporary lambda.
    EXPECT_EQ(
        world.run([](RegisterTokenStore* s) -> rt::Task<std::string> { co_return s->deviceId(); }(&store)),
        "dev-7");
    EXPECT_EQ(secrets->readCount(), 1);
}

TEST(TokenReads, BlockingKeychainCallsAreRefusedOnTheMainQueue) {
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    rt::test::World world;
    auto secrets = std::make_shared<platform::FakeSecretStore>();
    Keychain keychain(secrets, "app.test");
    keychain.set(std::span(reinterpret_cast<const std::uint8_t*>("dev-7"), 5), "device-id");
    world.run([](Keychain k) -> rt::Task<void> {
        // Each call reports the refusal in its own way: get gives no value, delete_ gives false
        // and set throws. A caller of get can't tell a refusal from a missing item by the result
        // alone.
        EXPECT_EQ(k.get("device-id"), std::nullopt);
        EXPECT_FALSE(k.delete_("device-id"));
        EXPECT_THROW(k.set(std::span(reinterpret_cast<const std::uint8_t*>("x"), 1), "device-id"),
                     KeychainError);
        co_return;
    }(keychain));
    // Zero reads show that the refusal comes before the secret store is touched.
    EXPECT_EQ(secrets->readCount(), 0);
    // The same call works once outside the world, and the old bytes show that neither the delete
    // nor the set took effect.
    EXPECT_EQ(keychain.get("device-id"), (Keychain::Bytes{'d', 'e', 'v', '-', '7'}));
    // One record for each of the three refused calls. The permitted get just above adds none.
    ASSERT_EQ(sink->records().size(), 3u);
    EXPECT_EQ(sink->records()[0].message, "blocking call Keychain.get on the main thread: refused");
}

} // namespace
} // namespace tandro

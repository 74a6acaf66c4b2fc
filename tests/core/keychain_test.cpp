#include "core/keychain.hpp"
#include "core/kit_brand.hpp"
#include "platform/keychain/fake_secret_store.hpp"

#include "base/async/clock.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <atomic>

using namespace tandro;
using platform::FakeSecretStore;
using platform::SecretStatus;
using Bytes = Keychain::Bytes;

namespace {

struct KeychainTest : ::testing::Test {
    std::shared_ptr<FakeSecretStore> store = std::make_shared<FakeSecretStore>();
    Keychain keychain{store, "app.tandro"};
};

} // namespace

TEST(KeychainService, FollowsTheBrandAndTheVoiceTestSuffix) {
    KitBrand brand = KitBrand::tandro();
    struct Case {
        const char* bundle;
        const char* service;
    };
    const Case cases[] = {
        {"app.tandro.desktop", "app.tandro"},
        {"app.tandro.desktop.voicetest", "app.tandro.voicetest"},
        {"", "app.tandro"},
        {"app.tandro.voicetests", "app.tandro"},
        {"voicetest", "app.tandro"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Keychain::serviceFor(brand, c.bundle), c.service) << c.bundle;
    }
    EXPECT_EQ(Keychain::appService(), "app.tandro");
}

TEST_F(KeychainTest, GetOfAKeyNeverWrittenIsNoneAndDeleteIsFalse) {
    EXPECT_EQ(keychain.get("session"), std::nullopt);
    EXPECT_FALSE(keychain.delete_("session"));
    EXPECT_EQ(keychain.sharedGroup(), std::nullopt);
}

TEST_F(KeychainTest, SetTwiceLeavesOneItemWithTheSecondData) {
    keychain.set(Bytes{1, 2}, "session");
    keychain.set(Bytes{3}, "session");
    EXPECT_EQ(keychain.get("session"), Bytes{3});
    EXPECT_EQ(store->itemCount(), 1u);
    EXPECT_TRUE(keychain.delete_("session"));
    EXPECT_EQ(keychain.get("session"), std::nullopt);
}

TEST_F(KeychainTest, VoiceTestItemsAreInvisibleToTheApplication) {
    Keychain voiceTest(store, "app.tandro.voicetest");
    voiceTest.set(Bytes{9}, "device-id");
    EXPECT_EQ(keychain.get("device-id"), std::nullopt);
    keychain.set(Bytes{1}, "device-id");
    EXPECT_EQ(voiceTest.get("device-id"), Bytes{9});
    EXPECT_EQ(keychain.get("device-id"), Bytes{1});
}

TEST_F(KeychainTest, AFailedWriteThrowsTheStatusAndKeepsTheOldSecret) {
    keychain.set(Bytes{1}, "session");
    store->failStores(SecretStatus::locked);
    try {
        keychain.set(Bytes{2}, "session");
        FAIL() << "no error";
    } catch (const KeychainError& error) {
        EXPECT_EQ(error.status, -2);
        EXPECT_STREQ(error.what(), "Keychain error -2");
        EXPECT_EQ(error.errorDescription(), "Keychain error -2");
    }
    store->failStores(std::nullopt);
    EXPECT_EQ(keychain.get("session"), Bytes{1});
}

TEST(KeychainError, DescriptionWritesTheStatusInDecimal) {
    EXPECT_STREQ(KeychainError(0).what(), "Keychain error 0");
    EXPECT_STREQ(KeychainError(-25300).what(), "Keychain error -25300");
    EXPECT_STREQ(KeychainError(42).what(), "Keychain error 42");
}

TEST_F(KeychainTest, EveryReadFailureIsNoneButLookupTellsThemApart) {
    keychain.set(Bytes{1}, "session");
    store->failReads(SecretStatus::locked);
    EXPECT_EQ(keychain.get("session"), std::nullopt);
    EXPECT_EQ(keychain.lookup("session").status, SecretStatus::locked);
    store->failReads(std::nullopt);
    EXPECT_EQ(keychain.lookup("nothing").status, SecretStatus::notFound);
    EXPECT_EQ(keychain.lookup("session").status, SecretStatus::ok);
}

TEST(KeychainOffMain, RunsOnTheKeychainQueueInOrder) {
    rt::test::World world;
    auto store = std::make_shared<FakeSecretStore>();
    Keychain keychain(store, "app.tandro");
    Keychain copy = keychain;
    world.run(keychain.setOffMain(Bytes{1, 2}, "session"));
    EXPECT_EQ(world.run(copy.getOffMain("session")), (Bytes{1, 2}));
    EXPECT_TRUE(world.run(keychain.deleteOffMain("session")));
    EXPECT_FALSE(world.run(keychain.deleteOffMain("session")));
    EXPECT_EQ(world.run(keychain.getOffMain("session")), std::nullopt);
    store->failStores(SecretStatus::denied);
    EXPECT_THROW(world.run(keychain.setOffMain(Bytes{3}, "session")), KeychainError);
}

namespace {

// A store whose reads wait until the test lets go, as one asking the person to unlock it does; then the
// person cancels.
struct PromptingStore final : platform::SecretStore {
    std::atomic<bool> answered{false};
    SecretStatus store(const std::string&, const std::string&, std::span<const std::uint8_t>) override {
        return SecretStatus::ok;
    }
    platform::SecretRead read(const std::string&, const std::string&) override {
        while (!answered.load())
            rt::clock().park(&answered, rt::kNever);
        return {SecretStatus::denied, {}};
    }
    SecretStatus remove(const std::string&, const std::string&) override { return SecretStatus::notFound; }
};

} // namespace

TEST(KeychainOffMain, ACallWaitingForThePersonShowsUntilItEnds) {
    rt::test::World world(rt::test::World::Threads::real);
    auto store = std::make_shared<PromptingStore>();
    Keychain keychain(store, "app.tandro");
    const auto read = rt::spawn(rt::mainQueue(), keychain.getOffMain("session"));
    world.advance(rt::secs(0.5));
    EXPECT_FALSE(keychain.waitingForPerson().peek()) << "not yet longer than a store takes by itself";
    world.advance(rt::secs(0.5));
    EXPECT_TRUE(keychain.waitingForPerson().peek());
    store->answered = true;
    rt::clock().unpark();
    world.runUntil([&] { return read.done(); });
    EXPECT_FALSE(keychain.waitingForPerson().peek());
}

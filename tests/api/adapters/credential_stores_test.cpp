/*
 * Checks the stores for the signed-in session, the device id and the register pairing, mostly over
 * a fake secret store whose raw items the tests can read and plant. The session and the device id
 * are separate items: clearing the first leaves the second. When an id is written depends on the
 * store and on whether someone is signed in, which the device id test takes case by case. One test
 * repeats the round trip on the desktop's Secret Service and skips itself where there is none.
 */
#include "api/adapters/keychain_register_store.hpp"
#include "api/adapters/keychain_token_store.hpp"
#include "api/adapters/memory_register_store.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "platform/keychain/fake_secret_store.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace tandro {
namespace {

const StoredSession session{"tok", "sess", "2030-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", true};
const RegisterPairing pairing{"dev-1", "devtok", "org-1", "Shop", "Front till"};

// The keychain works on the same fake store that the tests hold, so failures set on secrets reach
// every store built from it. secrets must stay declared first, as the keychain is initialised from
// it.
struct Keys {
    std::shared_ptr<platform::FakeSecretStore> secrets = std::make_shared<platform::FakeSecretStore>();
    Keychain keychain{secrets, "app.test"};

    // Writes raw bytes past the stores, which lets a test plant items that no store would save.
    void put(const std::string& account, std::string_view text) {
        keychain.set(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), account);
    }
    std::optional<std::string> get(const std::string& account) {
        auto data = keychain.get(account);
        return data ? std::optional<std::string>(std::string(data->begin(), data->end())) : std::nullopt;
    }
};

TEST(KeychainTokenStore, SessionRoundTripAndClear) {
    Keys keys;
    KeychainTokenStore store(keys.keychain);
    EXPECT_FALSE(store.loadsInstantly());
    EXPECT_EQ(store.load(), std::nullopt);
    store.save(session);
    // The exact text matters: sessions saved earlier are read back by these field names, so
    // renaming one would lose them.
    EXPECT_EQ(keys.get("session"), R"({"token":"tok","sessionId":"sess","expiresAt":"2030-01-01T00:00:00Z",)"
                                   R"("userId":"u1","name":"Ann","email":"ann@example.com","staff":true})");
    EXPECT_EQ(store.load(), session);
    auto id = store.deviceId();
    store.clear();
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_EQ(store.deviceId(), id);
}

// The three cases are a missing staff field, one of the wrong type, and text that isn't JSON.
// Loading reports no session but must not delete or rewrite the item.
TEST(KeychainTokenStore, UndecodableSessionsLoadAsNothingAndStay) {
    for (std::string bad :
         {R"({"token":"t","sessionId":"s","expiresAt":"e","userId":"u","name":"n","email":"m"})",
          R"({"token":"t","sessionId":"s","expiresAt":"e","userId":"u","name":"n","email":"m",)"
          R"("staff":"yes"})",
          "not json"}) {
        Keys keys;
        keys.put("session", bad);
        KeychainTokenStore store(keys.keychain);
        EXPECT_EQ(store.load(), std::nullopt) << bad;
        EXPECT_EQ(keys.get("session"), bad);
    }
}

TEST(KeychainTokenStore, SaveFailureIsThrown) {
    Keys keys;
    keys.secrets->failStores(platform::SecretStatus::denied);
    KeychainTokenStore store(keys.keychain);
    EXPECT_THROW(store.save(session), KeychainError);
}

TEST(KeychainTokenStore, DeviceId) {
    // 43 characters of the base64url alphabet.
    auto shape = [](const std::string& id) {
        return id.size() == 43 &&
               id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
                   std::string::npos;
    };
    {
        Keys keys;
        keys.put("device-id", "existing-id");
        EXPECT_EQ(KeychainTokenStore(keys.keychain).deviceId(), "existing-id");
    }
    {
        // Signed in: a new id is stored at once.
        Keys keys;
        keys.put("session", R"({"token":"t","sessionId":"s","expiresAt":"e","userId":"u","name":"n",)"
                            R"("email":"m","staff":false})");
        // An empty stored id counts as none and is replaced.
        keys.put("device-id", "");
        KeychainTokenStore store(keys.keychain);
        ASSERT_TRUE(store.load());
        auto id = store.deviceId();
        EXPECT_TRUE(shape(id)) << id;
        EXPECT_EQ(keys.get("device-id"), id);
        // Asking again must give the same id, not another random one.
        EXPECT_EQ(store.deviceId(), id);
    }
    {
        // Signed out, nothing goes into the keychain (the first item would have the desktop ask for a new
        // keyring's password); the run's id is stored beside the session when signing in saves one.
        Keys keys;
        KeychainTokenStore store(keys.keychain);
        EXPECT_EQ(store.load(), std::nullopt);
        // Made for this run only; the next lines check that asking for it wrote nothing.
        auto id = store.deviceId();
        EXPECT_TRUE(shape(id)) << id;
        EXPECT_EQ(keys.secrets->storeCount(), 0);
        EXPECT_FALSE(keys.get("device-id"));
        store.save(session);
        EXPECT_EQ(keys.get("device-id"), id);
        EXPECT_EQ(store.deviceId(), id);
        // An id the keychain already held stays.
        Keys held;
        held.put("device-id", "held-id");
        KeychainTokenStore other(held.keychain);
        // This store was never asked for its id before saving, so the save itself must look for a
        // stored one and not overwrite it.
        other.save(session);
        EXPECT_EQ(held.get("device-id"), "held-id");
    }
    {
        Keys keys;
        // These bytes are not valid UTF-8, so the stored id is passed over for a new one.
        keys.put("device-id", "\xFF\xFE");
        EXPECT_TRUE(shape(KeychainTokenStore(keys.keychain).deviceId()));
    }
    {
        // A failed store still gives an id, kept for the run.
        Keys keys;
        keys.secrets->failStores(platform::SecretStatus::locked);
        KeychainTokenStore store(keys.keychain);
        // Saving reports the failure, while asking for the id below does not: callers get an id
        // even when it can't be stored.
        EXPECT_THROW(store.save(session), KeychainError);
        auto first = store.deviceId();
        EXPECT_TRUE(shape(first));
        EXPECT_EQ(store.deviceId(), first);
    }
    EXPECT_NE(KeychainTokenStore::randomId(), KeychainTokenStore::randomId());
}

TEST(RegisterTokenStore, NeverHoldsASessionAndSharesTheDeviceId) {
    Keys keys;
    RegisterTokenStore store(keys.keychain);
    EXPECT_TRUE(store.loadsInstantly());
    // Accepted without an error, but nothing is kept in memory or in the keychain.
    store.save(session);
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_FALSE(keys.get("session"));
    // The register stores the id it names itself by; the app's store, signed out, reads that one.
    const std::string id = store.deviceId();
    EXPECT_EQ(KeychainTokenStore(keys.keychain).deviceId(), id);
}

TEST(MemoryTokenStore, HoldsItsSessionAndId) {
    MemoryTokenStore store(std::nullopt, "d");
    EXPECT_TRUE(store.loadsInstantly());
    EXPECT_EQ(store.load(), std::nullopt);
    store.save(session);
    EXPECT_EQ(store.load(), session);
    store.clear();
    EXPECT_EQ(store.load(), std::nullopt);
    // The id given at construction is untouched by clear.
    EXPECT_EQ(store.deviceId(), "d");
}

TEST(RegisterStores, KeychainAndMemory) {
    Keys keys;
    KeychainRegisterStore store(keys.keychain);
    EXPECT_EQ(store.load(), std::nullopt);
    store.save(pairing);
    EXPECT_EQ(keys.get("register-pairing"),
              R"({"deviceId":"dev-1","deviceToken":"devtok","organizationId":"org-1",)"
              R"("organizationName":"Shop","name":"Front till"})");
    EXPECT_EQ(store.load(), pairing);
    store.clear();
    EXPECT_EQ(store.load(), std::nullopt);
    // A pairing that lacks fields loads as none, not as a half-filled one.
    keys.put("register-pairing", R"({"deviceId":"d"})");
    EXPECT_EQ(store.load(), std::nullopt);

    MemoryRegisterStore memory(pairing);
    EXPECT_TRUE(memory.loadsInstantly());
    EXPECT_EQ(memory.load(), pairing);
    memory.clear();
    EXPECT_EQ(memory.load(), std::nullopt);
}

// The same store on the real Secret Service, when the session bus has one (scripts/test starts one).
TEST(KeychainTokenStore, OnTheSecretService) {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        GTEST_SKIP() << "no D-Bus session bus";
    }
    std::shared_ptr<platform::SecretStore> secrets = platform::makeLinuxSecretStore();
    // The process id keeps runs that share a keyring from touching each other's items.
    const std::string service = "app.tandro.test.tokens." + std::to_string(::getpid());
    const std::uint8_t probe[] = {1};
    // A bus alone doesn't mean that items can be stored, so one trial write decides whether to go
    // on.
    if (secrets->store(service, "probe", probe) != platform::SecretStatus::ok) {
        GTEST_SKIP() << "no usable Secret Service";
    }
    secrets->remove(service, "probe");
    Keychain keychain(secrets, service);
    KeychainTokenStore store(keychain);
    store.save(session);
    EXPECT_EQ(store.load(), session);
    auto id = store.deviceId();
    EXPECT_EQ(id.size(), 43u);
    store.clear();
    EXPECT_EQ(store.load(), std::nullopt);
    // A new store holds nothing in memory, so a matching id must have come from the Secret
    // Service.
    EXPECT_EQ(KeychainTokenStore(keychain).deviceId(), id);
    // Clearing leaves the device id behind, so it is removed by hand; otherwise each run would
    // leave an item in a real keyring.
    secrets->remove(service, "device-id");
}

TEST(StoredSessionValues, FromSignInAnswers) {
    // Types local to the test will do because the conversion goes by field names, not by one fixed
    // answer type.
    struct User {
        std::string id, name, email;
        bool staff;
        bool needsTerms;
    };
    struct Answer {
        std::string token, expiresAt, sessionId;
        User user;
    };
    auto a = StoredSession::from(Answer{"t", "e", "s", {"u", "n", "m", true, true}});
    auto b = StoredSession::from(Answer{"t", "e", "s", {"u", "n", "m", true, false}});
    // The answer lists expiresAt before sessionId and the session has them the other way round;
    // distinct letters would expose a swap.
    EXPECT_EQ(a, (StoredSession{"t", "s", "e", "u", "n", "m", true}));
    // The answers differ only in needsTerms, which the session doesn't keep, so both give equal
    // sessions.
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace tandro

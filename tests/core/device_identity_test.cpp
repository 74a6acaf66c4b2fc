/*
 * Tests the signing key that identifies a device: where it is kept, when it is made and how it is
 * presented. A store prefers a hardware-backed key, falls back to a software one, and creates a
 * key only when neither can be loaded. The fakes for the keychain and the secure hardware count
 * calls and fail on request, which lets the tests tell a missing key from an unreadable one.
 * Several stores over one keychain play the part of later runs or other machines.
 */
#include "core/device_identity.hpp"

#include "base/codec/base64.hpp"
#include "core/keychain.hpp"
#include "platform/crypto/fake_secure_enclave.hpp"
#include "platform/keychain/fake_secret_store.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace tandro;
using platform::FakeSecretStore;
using platform::FakeSecureEnclave;
using platform::SecretStatus;

namespace {

struct DeviceIdentityTest : ::testing::Test {
    // The keychain member is built from this one, and members are initialised in order of
    // declaration, so it must stay first.
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
    Keychain keychain{secrets, "app.tandro"};
    FakeSecureEnclave enclave{"this-machine", true};
    FakeSecureEnclave noEnclave{"this-machine", false};
};

// The span borrows the string's bytes, so the string must outlive it.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

} // namespace

TEST_F(DeviceIdentityTest, KeychainAccountsInOrder) {
    EXPECT_EQ(DeviceIdentity::keychainAccounts[0], "device-key-se");
    EXPECT_EQ(DeviceIdentity::keychainAccounts[1], "device-key-sw");
}

TEST_F(DeviceIdentityTest, LoadWithNothingStoredIsNone) {
    DeviceIdentity::Store store(keychain, enclave);
    EXPECT_EQ(store.load(), nullptr);
    store.erase();
    EXPECT_EQ(store.load(), nullptr);
}

TEST_F(DeviceIdentityTest, MakesAHardwareKeyWhenThereIsHardware) {
    DeviceIdentity::Store store(keychain, enclave);
    auto made = store.loadOrCreate();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->inSecureEnclave());
    EXPECT_TRUE(keychain.get("device-key-se"));
    EXPECT_FALSE(keychain.get("device-key-sw"));
    auto loaded = store.load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->inSecureEnclave());
    EXPECT_EQ(loaded->publicKey(), made->publicKey());
    // One creation in all: the later load reopened the stored key.
    EXPECT_EQ(enclave.createCount(), 1);
}

TEST_F(DeviceIdentityTest, FallsBackToSoftwareWithoutHardware) {
    // No hardware at all, and hardware that fails to make a key.
    for (bool available : {false, true}) {
        // Each pass needs its own storage; otherwise the second would find the software key from
        // the first and the hardware would not be tried.
        auto secretsHere = std::make_shared<FakeSecretStore>();
        Keychain chain(secretsHere, "app.tandro");
        FakeSecureEnclave hardware("this-machine", available);
        hardware.failCreate(true);
        DeviceIdentity::Store store(chain, hardware);
        auto made = store.loadOrCreate();
        ASSERT_TRUE(made);
        EXPECT_FALSE(made->inSecureEnclave());
        EXPECT_FALSE(chain.get("device-key-se"));
        auto raw = chain.get("device-key-sw");
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->size(), 32u);
        EXPECT_EQ(store.load()->publicKey(), made->publicKey());
        // Unavailable hardware is not asked for a key at all, whereas available hardware is asked
        // once and fails.
        EXPECT_EQ(hardware.createCount(), available ? 1 : 0);
    }
}

TEST_F(DeviceIdentityTest, ASoftwareKeyStaysInUseWhenHardwareAppears) {
    DeviceIdentity::Store before(keychain, noEnclave);
    auto software = before.loadOrCreate();
    DeviceIdentity::Store after(keychain, enclave);
    auto again = after.loadOrCreate();
    EXPECT_FALSE(again->inSecureEnclave());
    EXPECT_EQ(again->publicKey(), software->publicKey());
    EXPECT_EQ(enclave.createCount(), 0);
}

TEST_F(DeviceIdentityTest, AForeignHardwareBlobReadsAsAbsent) {
    // The different machine name makes this fake's blobs unusable to the fixture's own enclave.
    FakeSecureEnclave other("other-machine", true);
    DeviceIdentity::Store elsewhere(keychain, other);
    elsewhere.loadOrCreate();
    DeviceIdentity::Store here(keychain, enclave);
    EXPECT_EQ(here.load(), nullptr);
    // The new hardware key replaces the foreign item.
    auto made = here.loadOrCreate();
    EXPECT_TRUE(made->inSecureEnclave());
    EXPECT_EQ(here.load()->publicKey(), made->publicKey());
}

TEST_F(DeviceIdentityTest, AForeignHardwareBlobFallsThroughToTheSoftwareKey) {
    DeviceIdentity::Store software(keychain, noEnclave);
    auto sw = software.loadOrCreate();
    // Three arbitrary bytes in the hardware slot cannot be opened as a key, so the load must go on
    // to the software slot.
    keychain.set(Bytes{1, 2, 3}, "device-key-se");
    DeviceIdentity::Store store(keychain, enclave);
    auto loaded = store.load();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->inSecureEnclave());
    EXPECT_EQ(loaded->publicKey(), sw->publicKey());
}

TEST_F(DeviceIdentityTest, AnUnreadableKeychainIsNeverTakenForAnEmptyOne) {
    DeviceIdentity::Store store(keychain, noEnclave);
    auto first = store.loadOrCreate();
    secrets->failReads(SecretStatus::locked);
    EXPECT_EQ(store.load(), nullptr);
    // While load folds the failure into a null result, loadOrCreate has to throw: writing a fresh
    // key over one that is merely locked would change the device's identity. The store count of 1
    // confirms that nothing was written.
    EXPECT_THROW(store.loadOrCreate(), KeychainError);
    EXPECT_EQ(secrets->storeCount(), 1);
    secrets->failReads(std::nullopt);
    EXPECT_EQ(store.loadOrCreate()->publicKey(), first->publicKey());
}

TEST_F(DeviceIdentityTest, AFailedWriteThrowsAndStoresNothing) {
    secrets->failStores(SecretStatus::denied);
    DeviceIdentity::Store store(keychain, noEnclave);
    EXPECT_THROW(store.loadOrCreate(), KeychainError);
    DeviceIdentity::Store hardware(keychain, enclave);
    EXPECT_THROW(hardware.loadOrCreate(), KeychainError);
    secrets->failStores(std::nullopt);
    EXPECT_EQ(secrets->itemCount(), 0u);
}

TEST_F(DeviceIdentityTest, ConcurrentFirstCallsMakeOneKey) {
    DeviceIdentity::Store store(keychain, noEnclave);
    // Sized before the threads start, so each writes its own element and nothing is reallocated
    // under them.
    std::vector<std::shared_ptr<const DeviceIdentity>> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] { results[i] = store.loadOrCreate(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(secrets->storeCount(), 1);
    for (const auto& r : results) {
        EXPECT_EQ(r->publicKey(), results[0]->publicKey());
    }
}

TEST_F(DeviceIdentityTest, JwkHasTheFourKeysAndTheKeysCoordinates) {
    DeviceIdentity::Store store(keychain, noEnclave);
    // Repeated with fresh keys because a coordinate starts with a zero byte about once in 256.
    // Dropping that byte would leave 31 bytes, or 42 characters, where the full 32 give 43.
    for (int i = 0; i < 20; ++i) {
        store.erase();
        auto identity = store.loadOrCreate();
        auto jwk = identity->jwk();
        ASSERT_EQ(jwk.size(), 4u);
        EXPECT_EQ(jwk.at("kty"), "EC");
        EXPECT_EQ(jwk.at("crv"), "P-256");
        ASSERT_EQ(jwk.at("x").size(), 43u);
        ASSERT_EQ(jwk.at("y").size(), 43u);
        auto x963 = identity->publicKey().x963Representation();
        // The uncompressed X9.63 form is 0x04, then x, then y, so the decoded coordinates must
        // rebuild it exactly.
        Bytes point{0x04};
        for (const char* k : {"x", "y"}) {
            auto coordinate = base64UrlDecode(jwk.at(k));
            ASSERT_TRUE(coordinate);
            point.insert(point.end(), coordinate->begin(), coordinate->end());
        }
        EXPECT_EQ(point, Bytes(x963.begin(), x963.end()));
    }
}

TEST_F(DeviceIdentityTest, SignaturesAreEightySixCharactersAndVerify) {
    for (auto* hardware : {&enclave, &noEnclave}) {
        auto secretsHere = std::make_shared<FakeSecretStore>();
        Keychain chain(secretsHere, "app.tandro");
        DeviceIdentity::Store store(chain, *hardware);
        auto identity = store.loadOrCreate();
        for (int i = 0; i < 300; ++i) {
            std::string message = "nonce-" + std::to_string(i) + "-\u00e9";
            auto text = identity->signature(message);
            // A raw P-256 signature is two 32-byte numbers: 64 bytes are 512 bits, and at 6 bits a
            // character that makes 86 without padding.
            ASSERT_EQ(text.size(), 86u);
            EXPECT_EQ(text.find_first_of("+/="), std::string::npos);
            auto raw = base64UrlDecode(text);
            ASSERT_TRUE(raw);
            ASSERT_TRUE(identity->publicKey().isValidSignature(*raw, bytesOf(message))) << message;
        }
    }
}

TEST(Base64Url, MatchesTheUrlAlphabetWithoutPadding) {
    struct Case {
        Bytes in;
        const char* out;
    };
    // The bytes 0xfb 0xff split into the values 62, 63 and 60, so they reach both characters that
    // differ from plain base64, - and _. Inputs of one or two bytes show that no = is added.
    const Case cases[] = {
        {{}, ""},
        {{'f'}, "Zg"},
        {{'f', 'o'}, "Zm8"},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{0xfb, 0xff}, "-_8"},
        {{0xff, 0xfe, 0xfd}, "__79"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64UrlEncode(c.in), c.out);
    }
}

/*
 * Tests the passkey provider against a fake security key, from WebAuthn options in JSON to the
 * credential sent back. Signing in turns the options into a request to the key, and the key's
 * bytes return as Base64url text. The fake records requests in assertions and credentials, so a
 * test can see what was asked and that refused options never reached the key. The key's answer has
 * to be set before the call, and without one a sign-in ends with no credentials. One test uses a
 * key that holds back its answer so that two sign-ins overlap.
 */
#include "TandroApp/signin/system_passkeys.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/codec/base64.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/fido/fake_security_keys.hpp"
#include "tests/TandroApp/signin/sign_in_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using platform::FakeSecurityKeys;
using platform::KeyAssertion;
using platform::KeyAssertionRequest;
using platform::SecurityKeyError;
using signin_test::SignInFixture;

namespace {

struct Passkeys : SignInFixture {
    std::shared_ptr<FakeSecurityKeys> keys = std::make_shared<FakeSecurityKeys>();
    // keys is declared first because this initialiser uses it. The relying party taken from the
    // service's address is the bare host, api.example.com, without scheme or port.
    SystemPasskeys passkeys{keys, SystemPasskeys::ownRelyingParties("https://api.example.com:8443")};

    // Being static, it can also be called from the lambda without captures further down. The
    // challenge contains both _ and -, so changing it to the standard Base64 alphabet would show
    // in the client data.
    static JSONObject options(std::string rpId = "tandro.app") {
        return JSONObject{{"rpId", rpId}, {"challenge", "AAEC_-8"}, {"timeout", 60000}};
    }
    PasskeyVerifyBody::Credential signIn(JSONObject o) { return world.run(passkeys.signIn(std::move(o))); }
    // ADD_FAILURE records the missing error without ending the function, so an error still has to
    // be returned for the caller to examine.
    template <class F> PasskeyError refusal(F call) {
        try {
            call();
        } catch (const PasskeyError& e) {
            return e;
        }
        ADD_FAILURE() << "no error";
        return PasskeyError::failed("none");
    }
};

TEST_F(Passkeys, TheAssertionMapsToWebAuthnJSON) {
    keys->assertion = [](const KeyAssertionRequest&) {
        // The values are the credential's id, the authenticator data, the signature and the user
        // handle. Each is encoded without padding: the single byte 6 is 000001 100000 in groups of
        // six bits, hence "Bg".
        return KeyAssertion{{1, 2, 3}, {4, 5}, {6}, Bytes{7, 8}};
    };
    const auto credential = signIn(options());
    EXPECT_EQ(credential.id, "AQID");
    EXPECT_EQ(credential.rawId, "AQID");
    EXPECT_EQ(credential.type, "public-key");
    EXPECT_EQ(credential.response.at("authenticatorData"), JSONValue("BAU"));
    EXPECT_EQ(credential.response.at("signature"), JSONValue("Bg"));
    EXPECT_EQ(credential.response.at("userHandle"), JSONValue("Bwg"));
    // The client data the key signed is the one sent, with the challenge and the relying party's origin.
    const std::string data = [&] {
        const auto raw = base64UrlDecode(*credential.response.at("clientDataJSON").ifString());
        return std::string(raw->begin(), raw->end());
    }();
    EXPECT_EQ(
        data,
        R"({"type":"webauthn.get","challenge":"AAEC_-8","origin":"https://tandro.app","crossOrigin":false})");
    // The key signs a hash of these exact bytes, so member order and spacing matter: if the text
    // sent differed from the text hashed, the signature would not verify.
    const auto digest = platform::sha256(data);
    ASSERT_EQ(keys->assertions.size(), 1u);
    EXPECT_EQ(keys->assertions[0].clientDataHash, Bytes(digest.begin(), digest.end()));
    EXPECT_EQ(keys->assertions[0].rpId, "tandro.app");
    // The options above do not ask for user verification, yet the request to the key requires it.
    EXPECT_TRUE(keys->assertions[0].userVerification);
}

TEST_F(Passkeys, NoUserHandleNoMemberAndMissingPartsAreEmpty) {
    // An absent user handle and an empty byte string are kept apart: the first leaves the member
    // out, the second becomes "".
    keys->assertion = [](const KeyAssertionRequest&) { return KeyAssertion{{1}, {}, {}, std::nullopt}; };
    const auto credential = signIn(options());
    EXPECT_FALSE(credential.response.contains("userHandle"));
    EXPECT_EQ(credential.response.at("authenticatorData"), JSONValue(""));
    EXPECT_EQ(credential.response.at("signature"), JSONValue(""));
}

TEST_F(Passkeys, AllowedCredentialsSkipWhatDoesNotDecode) {
    keys->assertion = [](const KeyAssertionRequest&) { return KeyAssertion{{1}, {}, {}, std::nullopt}; };
    auto o = options();
    // Only the first and last entries survive, as the bytes 1 and 2. The others have an id that
    // does not decode, an id that is a number, and a bare string in place of an object. The last
    // one shows that padding is accepted and that the type may be missing.
    o["allowCredentials"] =
        JSONArray{JSONObject{{"id", "AQ"}, {"type", "public-key"}}, JSONObject{{"id", "!!"}},
                  JSONObject{{"id", 5}}, "AQ", JSONObject{{"id", "Ag=="}}};
    signIn(o);
    EXPECT_EQ(keys->assertions[0].allowList, (std::vector<Bytes>{{1}, {2}}));
    // An empty list is valid and reaches the key as an empty allow list.
    o["allowCredentials"] = JSONArray{};
    signIn(o);
    EXPECT_TRUE(keys->assertions[1].allowList.empty());
}

TEST_F(Passkeys, BadOptions) {
    // In order: no relying party, no challenge, a challenge that does not decode, and a relying
    // party that is not a string.
    for (const auto& o : {JSONObject{{"challenge", "AA"}}, JSONObject{{"rpId", "tandro.app"}},
                          JSONObject{{"rpId", "tandro.app"}, {"challenge", "*"}},
                          JSONObject{{"rpId", 1}, {"challenge", "AA"}}})
        EXPECT_EQ(refusal([&] { signIn(o); }).kind(), PasskeyError::Kind::badOptions);
    EXPECT_TRUE(keys->assertions.empty());
}

TEST_F(Passkeys, OnlyTheServicesOwnRelyingPartiesAreAskedFor) {
    keys->assertion = [](const KeyAssertionRequest&) { return KeyAssertion{{1}, {}, {}, std::nullopt}; };
    for (const char* own : {"tandro.app", "www.tandro.app", "api.example.com", "TANDRO.app"})
        EXPECT_NO_THROW(signIn(options(own))) << own;
    // The match covers the whole host name: neither the parent example.com of api.example.com nor
    // a subdomain of tandro.app is accepted. The row of accepted names above shows that letter
    // case is ignored.
    for (const char* other : {"bank.example", "example.com", "evil.tandro.app", ""}) {
        const auto e = refusal([&] { signIn(options(other)); });
        EXPECT_EQ(e.kind(), PasskeyError::Kind::failed) << other;
    }
    // Four is the number of accepted names, so the refused ones never got as far as the key.
    EXPECT_EQ(keys->assertions.size(), 4u);
}

TEST_F(Passkeys, NoKeyIsNoCredentialsAndTheKeysRefusalIsCancelled) {
    // No assertion function is set yet, which the fake treats as having no matching key.
    EXPECT_EQ(refusal([&] { signIn(options()); }).text(), "no credentials");
    keys->assertion = [](const KeyAssertionRequest&) -> KeyAssertion {
        throw SecurityKeyError(SecurityKeyError::Kind::cancelled, "timeout");
    };
    EXPECT_EQ(refusal([&] { signIn(options()); }).kind(), PasskeyError::Kind::cancelled);
}

TEST_F(Passkeys, ASecondRequestWhileOneIsOpenFailsAtOnce) {
    // A key that answers only when the test lets it.
    class Held final : public platform::SecurityKeys {
    public:
        rt::OneShot<KeyAssertion> release;
        // Stays suspended until the test resolves release, which keeps the sign-in that called it
        // open.
        rt::Task<KeyAssertion> getAssertion(KeyAssertionRequest) override {
            auto waiting = release.wait();
            KeyAssertion a = co_await std::move(waiting);
            co_return a;
        }
        rt::Task<platform::KeyCredential> makeCredential(platform::KeyCredentialRequest) override {
            co_return platform::KeyCredential{};
        }
    };
    auto held = std::make_shared<Held>();
    SystemPasskeys one{held, {"tandro.app"}};
    std::optional<PasskeyVerifyBody::Credential> first;
    std::optional<PasskeyError> second;
    // The pointers are passed as parameters because a coroutine's frame copies its parameters,
    // while captures would live in the lambda object, which is gone once this statement ends.
    rt::spawn(rt::mainQueue(),
              [](SystemPasskeys* p, std::optional<PasskeyVerifyBody::Credential>* out) -> rt::Task<void> {
                  auto asking = p->signIn(options());
                  *out = co_await std::move(asking);
              }(&one, &first));
    // Lets the first sign-in run until it waits on the key; without this the second one would not
    // find it open.
    world.runUntilIdle();
    try {
        // The key has not been released, so this can only finish because the provider refuses
        // before asking it.
        world.run(one.signIn(options()));
    } catch (const PasskeyError& e) {
        second = e;
    }
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(), "a sign-in is already open");
    held->release.resolve(KeyAssertion{{9}, {}, {}, std::nullopt});
    world.runUntilIdle();
    ASSERT_TRUE(first); // the first one still completes
    EXPECT_EQ(first->id, "CQ");
    EXPECT_NO_THROW(world.run(one.signIn(options()))); // and the provider is free again
}

TEST_F(Passkeys, RegistrationListsItsFixedTransports) {
    keys->credential = [](const platform::KeyCredentialRequest&) {
        // The key's answer names no transports, so the list expected below comes from the provider
        // itself. The attestation byte 0xa0 becomes "oA".
        return platform::KeyCredential{{1}, {0xa0}};
    };
    const JSONObject creation{{"rp", JSONObject{{"id", "tandro.app"}, {"name", "tandro"}}},
                              {"challenge", "AA"},
                              {"user", JSONObject{{"id", "AQ"}, {"name", "ada"}}}};
    const auto made = world.run(passkeys.register_(creation));
    EXPECT_EQ(made.at("authenticatorAttachment"), JSONValue("platform"));
    EXPECT_EQ(made.at("response").ifObject()->at("transports"), JSONValue(JSONArray{"internal", "hybrid"}));
    EXPECT_EQ(made.at("response").ifObject()->at("attestationObject"), JSONValue("oA"));
    // The user's id is decoded before it goes to the key: "AQ" is the single byte 1.
    EXPECT_EQ(keys->credentials[0].userId, Bytes{1});
    JSONObject missing = creation;
    missing.erase("user");
    EXPECT_EQ(refusal([&] { world.run(passkeys.register_(missing)); }).kind(),
              PasskeyError::Kind::badOptions);
}

TEST(PasskeyBytes, WithOrWithoutPadding) {
    EXPECT_EQ(SystemPasskeys::bytes("AAEC"), (Bytes{0, 1, 2}));
    EXPECT_EQ(SystemPasskeys::bytes("AQ"), Bytes{1});
    EXPECT_EQ(SystemPasskeys::bytes("AQ=="), Bytes{1});
    // The standard alphabet is accepted besides the URL one: + is 62, / is 63 and 8 is 60, whose
    // bits give fb ff with two zero bits left over.
    EXPECT_EQ(SystemPasskeys::bytes("+/8"), (Bytes{0xfb, 0xff}));
    // One character carries 6 bits, too few for a byte, so the result is nothing and not an empty
    // value.
    EXPECT_EQ(SystemPasskeys::bytes("A"), std::nullopt);
    EXPECT_EQ(SystemPasskeys::bytes("A*"), std::nullopt);
}

} // namespace

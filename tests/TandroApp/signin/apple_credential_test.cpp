/*
 * Runs the parts of the Apple sign-in that need no system service against fixed inputs: the nonce
 * digest, the address, and the two flags read from a credential. The address is taken from the
 * credential's own e-mail or else from the payload of its identity token, and token() builds such
 * tokens with only the middle piece changing. The last test drives the asynchronous request inside
 * a test world and expects it to fail.
 */
#include "TandroApp/signin/system_apple_sign_in.hpp"
#include "base/async/test_world.hpp"
#include "base/codec/base64.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

std::string token(const std::string& payload, bool padded = false) {
    std::string middle = padded ? base64Encode(payload) : base64UrlEncode(payload);
    return "eyJhbGciOiJFUzI1NiJ9." + middle + ".c2ln";
}

TEST(AppleCredential, TheNonceDigestIs64LowerCaseHexDigits) {
    EXPECT_EQ(SystemAppleSignIn::sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(SystemAppleSignIn::sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 1000 bytes span many 64-byte SHA-256 blocks, so this covers input longer than one block.
    EXPECT_EQ(SystemAppleSignIn::sha256Hex(std::string(1000, 'x')).size(), 64u);
}

TEST(AppleCredential, TheAddressComesFromTheEmailElseTheTokensClaim) {
    struct Case {
        AppleCredential credential;
        std::optional<std::string> address;
    };
    // In the first row the e-mail wins and is lower-cased, although the token beside it holds
    // nothing that decodes. The a@, ab@ and abc@ payloads are 18, 19 and 20 bytes long, which
    // gives 24, 26 and 27 Base64url characters, so 0, 2 or 3 characters are left after the last
    // full group of four.
    const std::vector<Case> cases{
        {{"x.y.z", {}, {}, {}, "Ada@Example.COM"}, "ada@example.com"},
        {{token(R"({"email":"Ada@Work.Example"})"), {}, {}, {}, ""},
         "ada@work.example"},                                         // empty e-mail falls through
        {{token(R"({"email":"a@b.co"})"), {}, {}, {}, {}}, "a@b.co"}, // remainder 2 or 3 pads
        {{token(R"({"email":"ab@b.co"})"), {}, {}, {}, {}}, "ab@b.co"},
        {{token(R"({"email":"abc@b.co"})"), {}, {}, {}, {}}, "abc@b.co"},
        {{token(R"({"email":"a@b.co"})", true), {}, {}, {}, {}}, "a@b.co"}, // already padded
        {{"eyJhIjoxfQ..c2ln"}, std::nullopt},                               // an empty middle: two pieces
        {{"a.b"}, std::nullopt},
        {{"h.abcde.s"}, std::nullopt}, // remainder 1 never decodes
        {{token(R"({"email":5})")}, std::nullopt},
        {{token(R"({"email":null})")}, std::nullopt},
        {{token(R"({"email":""})")}, std::nullopt},
        {{token(R"(["a@b.co"])")}, std::nullopt},
        {{token("not json")}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.credential.address(), c.address) << c.credential.identityToken;
}

TEST(AppleCredential, HiddenAddressesAndFirstAuthorisation) {
    const std::string relay = "k7x2m9q4ab@" + std::string(AppleCredential::relayDomain);
    EXPECT_TRUE((AppleCredential{"t", {}, {}, {}, relay}.isHiddenEmail()));
    EXPECT_FALSE((AppleCredential{"t", {}, {}, {}, "a@example.com"}.isHiddenEmail()));
    EXPECT_FALSE((AppleCredential{"t"}.isHiddenEmail()));
    EXPECT_TRUE((AppleCredential{"t", {}, {}, "Quill", {}}.isFirstAuthorization()));
    // An empty name still counts: the flag depends on a name field being present, not on its text.
    EXPECT_TRUE((AppleCredential{"t", {}, "", {}, {}}.isFirstAuthorization()));
    EXPECT_FALSE((AppleCredential{"t", "code"}.isFirstAuthorization()));
}

TEST(AppleCredential, ThisSystemHasNoAppleSignIn) {
    rt::test::World world;
    SystemAppleSignIn apple;
    // The error thrown inside the task comes out of run(), and FAIL() keeps a normal return from
    // passing.
    try {
        world.run(apple.credential("digest"));
        FAIL() << "no credential on this system";
    } catch (const AppleSignInError& e) {
        EXPECT_EQ(e.kind(), AppleSignInError::Kind::failed);
    }
}

} // namespace

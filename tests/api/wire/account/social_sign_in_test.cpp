/*
 * Pins the JSON for social sign-in: asking which providers are on, fetching a nonce, and the
 * Google and Apple sign-in bodies with their replies. Absent optionals follow two rules here, and
 * the tests keep them apart: the providers reply writes its client id as null, whereas the Apple
 * body leaves the key out. The table checks text in and text out, and the later tests look at
 * decoded values, at bodies built in code and at the query form.
 */
#include "api/wire/account/social_sign_in.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

TEST(SocialSignInWire, Fixtures) {
    // In the Apple body, null and an empty object are different things: "authorizationCode":null
    // reads as absent and is dropped, but "name":{} is a name that is present with nothing in it,
    // and it is written back as {}. An empty user object in a sign-in reply fails with the nested
    // path user.id, as its fields are required.
    check({
        same<SocialProvidersQuery>(R"({"platform":"macos"})"),
        same<SocialProvidersQuery>(R"({"platform":"windows"})"),
        reads<SocialProvidersQuery>(R"({"platform":3})", "error: platform: expected string"),
        reads<SocialProvidersQuery>(R"({"platform":null})", "error: platform: expected string"),

        // The client id is always written, as null when absent.
        reads<SocialProvidersResponse>(R"({"google":true,"apple":false})",
                                       R"({"google":true,"apple":false,"googleServerClientId":null})"),
        same<SocialProvidersResponse>(R"({"google":true,"apple":false,"googleServerClientId":null})"),
        same<SocialProvidersResponse>(R"({"google":true,"apple":true,"googleServerClientId":"123.apps"})"),
        reads<SocialProvidersResponse>(R"({"google":true})", "error: apple: missing"),
        reads<SocialProvidersResponse>(R"({"google":"yes","apple":false})", "error: google: expected bool"),

        same<SocialNonceBody>(R"({"provider":"apple"})"),
        same<SocialNonceBody>(R"({"provider":"other"})"),
        reads<SocialNonceBody>(R"({"provider":null})", "error: provider: expected string"),
        same<SocialNonceResponse>(R"({"nonce":"n1","expiresInSeconds":300})"),
        reads<SocialNonceResponse>(R"({"nonce":"n1","expiresInSeconds":"300"})",
                                   "error: expiresInSeconds: expected integer"),

        same<GoogleSignInBody>(R"({"idToken":"eyJ","nonce":"n1"})"),
        reads<GoogleSignInBody>(R"({"idToken":"eyJ"})", "error: nonce: missing"),
        same<GoogleSignInResponse>(
            R"({"token":"t","expiresAt":"x","sessionId":"s",)"
            R"("user":{"id":"u","name":"A","email":"e","staff":false,"needsTerms":false}})"),
        same<AppleSignInResponse>(
            R"({"token":"t","expiresAt":"x","sessionId":"s",)"
            R"("user":{"id":"u","name":"A","email":"e","staff":false,"needsTerms":false}})"),
        reads<AppleSignInResponse>(R"({"token":"t","expiresAt":"x","sessionId":"s","user":{}})",
                                   "error: user.id: missing"),

        // A request body leaves an absent optional out.
        same<AppleSignInBody>(R"({"identityToken":"eyJ","nonce":"n1"})"),
        same<AppleSignInBody>(R"({"identityToken":"eyJ","nonce":"n1","authorizationCode":"c1",)"
                              R"("name":{"givenName":"Ann","familyName":"Lee"}})"),
        reads<AppleSignInBody>(R"({"identityToken":"eyJ","nonce":"n1","authorizationCode":null,"name":{}})",
                               R"({"identityToken":"eyJ","nonce":"n1","name":{}})"),
        same<AppleSignInBody>(R"({"identityToken":"eyJ","nonce":"n1","name":{"givenName":"Ann"}})"),
        reads<AppleSignInBody>(R"({"identityToken":"eyJ","nonce":"n1","name":"Ann"})",
                               "error: name: expected object"),
    });
}

TEST(SocialSignInWire, OpenStringsKeepAnyText) {
    using Platform = SocialProvidersQuery::Platform;
    // Listed and unlisted values go through the same read; the difference shows in isKnown and not
    // in an error.
    const auto macos = read<SocialProvidersQuery>(R"({"platform":"macos"})");
    EXPECT_TRUE(macos.platform.isKnown());
    EXPECT_EQ(macos.platform, Platform::macos);
    const auto windows = read<SocialProvidersQuery>(R"({"platform":"windows"})");
    EXPECT_FALSE(windows.platform.isKnown());
    // For an unlisted value, description gives back the text that was received.
    EXPECT_EQ(windows.platform.description(), "windows");
    // Guards the index below: a shorter list ends the test here instead of being read past its
    // end.
    ASSERT_EQ(Platform::known.size(), 4U);
    EXPECT_EQ(Platform::known[2].rawValue, "ipados");

    EXPECT_FALSE(read<SocialNonceBody>(R"({"provider":"other"})").provider.isKnown());
    // Position is part of what is checked, so putting another provider ahead of google fails here.
    EXPECT_EQ(SocialNonceBody::Provider::known[0], SocialNonceBody::Provider::google);
}

TEST(SocialSignInWire, AbsentAndNullClientIdAreEqual) {
    // Compares the decoded structs first. The encode check below then starts from a struct built
    // in code, so the null it expects can't be left over from an input text.
    EXPECT_EQ(read<SocialProvidersResponse>(R"({"google":true,"apple":false})"),
              read<SocialProvidersResponse>(R"({"google":true,"apple":false,"googleServerClientId":null})"));
    EXPECT_EQ(
        json::encode(SocialProvidersResponse{.google = true, .apple = false, .googleServerClientId = {}}),
        R"({"google":true,"apple":false,"googleServerClientId":null})");
}

TEST(SocialSignInWire, QueryGoesOutAsOneItem) {
    const SocialProvidersQuery query{.platform = SocialProvidersQuery::Platform::macos};
    // The query travels as name and value pairs and not as a JSON body, so the platform appears as
    // bare text without quotes. The parentheses around the braced list keep its commas from
    // splitting the macro's arguments.
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"platform", "macos"}}));
}

TEST(SocialSignInWire, AppleBodyWritesOnlyWhatIsThere) {
    const AppleSignInBody bare{.identityToken = "t", .nonce = "n", .authorizationCode = {}, .name = {}};
    EXPECT_EQ(json::encode(bare), R"({"identityToken":"t","nonce":"n"})");
    AppleSignInBody named = bare;
    // The optional now holds a Name whose own two fields are empty. That is enough for the key to
    // be written, as {}; leaving name itself unset, as in bare, drops the key.
    named.name = AppleSignInBody::Name{.givenName = {}, .familyName = {}};
    EXPECT_EQ(json::encode(named), R"({"identityToken":"t","nonce":"n","name":{}})");
    // The arrow needs name to hold a value, which the assignment above made sure of. The
    // familyName still unset stays out of the text.
    named.name->givenName = "Ann";
    EXPECT_EQ(json::encode(named), R"({"identityToken":"t","nonce":"n","name":{"givenName":"Ann"}})");
}

} // namespace
} // namespace tandro

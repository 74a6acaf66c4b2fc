/*
 * Checks how the request and answer types for signing in by emailed code or by passkey are read
 * from JSON and written back. The fixture table does most of the work: same expects the input text
 * to come back unchanged, while reads gives either the text that should be written or the error
 * that reading should report. Two further tests work on the C++ values themselves, comparing them
 * after a change to a nested field or after a trip through JSON. Both sign-in answers share the
 * sample built at the top.
 */
#include "api/wire/account/code_passkey_sign_in.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// The user has staff false and needsTerms true, so a writer that mixed up the two flags would give
// a different text. The keys stand in the order in which they are written, which the same cases
// built from this sample depend on.
constexpr std::string_view kUser =
    R"({"id":"u1","name":"Ann","email":"ann@example.com","staff":false,"needsTerms":true})";
// The pieces are turned into std::string before they are joined, since a string literal and a
// string_view have no common + here. The closing brace added at the end belongs to the outer
// object, as kUser already closes its own.
const std::string kAnswer =
    std::string(R"({"token":"t1","expiresAt":"2026-03-01T10:00:00.000Z","sessionId":"s1","user":)") +
    std::string(kUser) + "}";

// An error names the path to the field and then the trouble, so a flag lacking inside the user is
// reported as user.needsTerms. Missing and wrongly typed are kept apart: no needsTerms key gives
// "missing", while needsTerms null gives "expected bool". A number with a fraction is refused for
// an integer field, so 600.5 fails where 600 passes. Unknown keys are dropped at both levels, as
// with extra and more.
TEST(CodePasskeySignInWire, Fixtures) {
    // Typed fields are written in their declared order, but free JSON comes back with its keys
    // sorted. The objects under options and response are therefore spelled alphabetically,
    // allowCredentials before challenge before timeout; in another order a same case would fail
    // though no data was lost. Free JSON may hold anything inside, but its outermost value must be
    // an object, so [] and null are refused for options.
    check({
        same<SendCodeBody>(R"({"email":"ann@example.com"})"),
        reads<SendCodeBody>("{}", "error: email: missing"),
        same<SendCodeResponse>(R"({"sent":true,"expiresInSeconds":600,"resendAfterSeconds":30})"),
        reads<SendCodeResponse>(R"({"sent":true,"expiresInSeconds":600.5,"resendAfterSeconds":30})",
                                "error: expiresInSeconds: expected integer"),
        reads<SendCodeResponse>(R"({"sent":"yes","expiresInSeconds":600,"resendAfterSeconds":30})",
                                "error: sent: expected bool"),
        same<VerifyCodeBody>(R"({"email":"ann@example.com","code":"123 456"})"),
        reads<VerifyCodeBody>(R"({"email":"ann@example.com"})", "error: code: missing"),

        // The signed-in answer and its copies.
        same<VerifyCodeResponse>(kAnswer),
        same<PasskeyVerifyResponse>(kAnswer),
        reads<VerifyCodeResponse>(
            R"({"extra":1,"token":"t1","expiresAt":"x","sessionId":"s1",
                "user":{"id":"u1","name":"Ann","email":"e","staff":true,"needsTerms":false,"more":[1]}})",
            R"({"token":"t1","expiresAt":"x","sessionId":"s1",)"
            R"("user":{"id":"u1","name":"Ann","email":"e","staff":true,"needsTerms":false}})"),
        reads<VerifyCodeResponse>(R"({"token":"t","expiresAt":"x","sessionId":"s",
                                      "user":{"id":"u1","name":"Ann","email":"e","staff":true}})",
                                  "error: user.needsTerms: missing"),
        reads<PasskeyVerifyResponse>(R"({"token":"t","expiresAt":"x","sessionId":"s",
                                   "user":{"id":"u1","name":"Ann","email":"e","staff":true,"needsTerms":null}})",
                                     "error: user.needsTerms: expected bool"),
        reads<VerifyCodeResponse>(R"({"token":"t","expiresAt":"x","sessionId":"s",
                                   "user":{"id":"u1","name":"Ann","email":"e","staff":"no","needsTerms":true}})",
                                  "error: user.staff: expected bool"),
        reads<VerifyCodeResponse>(R"({"token":"t","expiresAt":"x","sessionId":"s"})", "error: user: missing"),
        // The expiry is carried as text, whatever its form.
        same<VerifyCodeResponse>(
            std::string(R"({"token":"t","expiresAt":"2026-03-01T10:00:00Z","sessionId":"s","user":)") +
            std::string(kUser) + "}"),
        same<VerifyCodeResponse>(
            std::string(R"({"token":"t","expiresAt":"next week","sessionId":"s","user":)") +
            std::string(kUser) + "}"),

        // An empty request: written as {}, read from any JSON.
        same<PasskeyOptionsBody>("{}"),
        reads<PasskeyOptionsBody>(R"({"anything":[1,2]})", "{}"),
        reads<PasskeyOptionsBody>("null", "{}"),
        reads<PasskeyOptionsBody>("[3]", "{}"),

        same<PasskeyOptionsResponse>(R"({"challengeId":"c1","options":{}})"),
        same<PasskeyOptionsResponse>(
            R"({"challengeId":"c1","options":{"allowCredentials":[{"id":"AAE","type":"public-key"}],)"
            R"("challenge":"q83v","timeout":60000,"userVerification":"preferred"}})"),
        reads<PasskeyOptionsResponse>(R"({"challengeId":"c1","options":[]})",
                                      "error: options: expected object"),
        reads<PasskeyOptionsResponse>(R"({"challengeId":"c1","options":null})",
                                      "error: options: expected object"),
        reads<PasskeyOptionsResponse>(R"({"challengeId":"c1"})", "error: options: missing"),

        // Free JSON of every kind inside the credential's response survives the round trip.
        same<PasskeyVerifyBody>(
            R"({"challengeId":"c1","credential":{"id":"AAE","rawId":"AAE","type":"public-key",)"
            R"("response":{"authenticatorData":"YQ","clientDataJSON":"eyJ9","flags":[true,1.5,null],)"
            R"("nested":{"a":{"b":[]}},"signature":"c2ln","userHandle":null}}})"),
        reads<PasskeyVerifyBody>(
            R"({"challengeId":"c1","credential":{"id":"a","rawId":"a","type":"t","response":"x"}})",
            "error: credential.response: expected object"),
    });
}

TEST(CodePasskeySignInWire, EqualityComparesEveryField) {
    // Both sides start from one parsed value, so the flag flipped below is their sole difference.
    const auto answer = read<VerifyCodeResponse>(kAnswer);
    VerifyCodeResponse other = answer;
    EXPECT_EQ(answer, other);
    // The change is made inside the nested user, not at the top level. The values count as
    // different only if comparison goes down into user and takes in its last field.
    other.user.needsTerms = !other.user.needsTerms;
    EXPECT_NE(answer, other);
    // The type has nothing to set, so two fresh values must be equal, and the value must still be
    // written as an object instead of null.
    EXPECT_EQ(PasskeyOptionsBody{}, PasskeyOptionsBody{});
    EXPECT_EQ(json::encode(PasskeyOptionsBody{}), "{}");
}

TEST(CodePasskeySignInWire, CredentialResponseKeepsFreeJson) {
    // The response mixes a plain string, a list with differing kinds and a nested object, so the
    // free part is built from C++ values here and not from parsed text.
    PasskeyVerifyBody body{
        .challengeId = "c1",
        .credential = {.id = "AAE",
                       .rawId = "AAE",
                       .type = "public-key",
                       .response = {{"clientDataJSON", "eyJ9"},
                                    {"list", JSONArray{JSONValue(1), JSONValue(true), JSONValue()}},
                                    {"object", JSONObject{{"k", "v"}}}}},
    };
    // The comparison is between values and not texts, so the order in which the free keys are
    // written has no effect on the result.
    EXPECT_EQ(read<PasskeyVerifyBody>(json::encode(body)), body);
}

} // namespace
} // namespace tandro

/*
 * Covers the JSON of linking a device, from the start request through polling and the approving
 * side's answer, together with signing out and the handoff to another app. Fixtures fix which
 * fields are required, which absent ones are dropped and which are written as null. The later
 * tests look at what text alone can't show: which statuses each type knows, when two values are
 * equal, and what ends up in a query. The sample sign-in is placed inside poll answers by joining
 * strings.
 */
#include "api/wire/account/device_link.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// This is a complete sign-in object, with each field that the nested reader asks for. Taking one
// away would turn the poll cases built from it into errors, as the case without needsTerms shows.
constexpr std::string_view kSignIn =
    R"({"token":"t","expiresAt":"x","sessionId":"s",)"
    R"("user":{"id":"u","name":"Ann","email":"e","staff":false,"needsTerms":false}})";

// Whether a sign-in is present doesn't depend on the status: approved without one and waiting with
// one are both accepted, so code that uses the answer must check the field itself. Once signIn is
// an object, it must be complete. For {"token":"t"} three fields are lacking, yet the error names
// just signIn.expiresAt, the first of them.
TEST(DeviceLinkWire, Fixtures) {
    // Absence is settled field by field, not by whether the type is a request or an answer: signIn
    // is dropped from the poll answer, while place is written as null in the link answer. Changing
    // either one changes the text that the other side receives.
    check({
        same<DeviceLinkStartBody>("{}"),
        reads<DeviceLinkStartBody>(R"({"x":1})", "{}"),
        reads<DeviceLinkStartBody>("null", "{}"),
        same<DeviceLinkStartResponse>(R"({"code":"ABCD","url":"https://example.com/l/ABCD","pollToken":"p1",)"
                                      R"("expiresAt":"2026-03-01T10:00:00.000Z","pollSeconds":2})"),
        reads<DeviceLinkStartResponse>(
            R"({"code":"ABCD","url":"u","pollToken":"p1","expiresAt":"x","pollSeconds":"2"})",
            "error: pollSeconds: expected integer"),
        same<DeviceLinkPollBody>(R"({"pollToken":"p1"})"),

        // An absent sign-in is left out, whatever the status.
        same<DeviceLinkPollResponse>(R"({"status":"waiting"})"),
        reads<DeviceLinkPollResponse>(R"({"status":"approved","signIn":null})", R"({"status":"approved"})"),
        same<DeviceLinkPollResponse>(std::string(R"({"status":"approved","signIn":)") + std::string(kSignIn) +
                                     "}"),
        same<DeviceLinkPollResponse>(std::string(R"({"status":"waiting","signIn":)") + std::string(kSignIn) +
                                     "}"),
        same<DeviceLinkPollResponse>(R"({"status":"paused"})"),
        reads<DeviceLinkPollResponse>(R"({"status":"approved","signIn":{"token":"t"}})",
                                      "error: signIn.expiresAt: missing"),
        reads<DeviceLinkPollResponse>(
            R"({"status":"approved","signIn":{"token":"t","expiresAt":"x",)"
            R"("sessionId":"s","user":{"id":"u","name":"A","email":"e","staff":false}}})",
            "error: signIn.user.needsTerms: missing"),
        reads<DeviceLinkPollResponse>(R"({})", "error: status: missing"),

        // The place is always written, as null when absent.
        reads<DeviceLinkResponse>(
            R"({"device":"Mac in Safari","sameNetwork":true,"status":"waiting","expiresAt":"x"})",
            R"({"device":"Mac in Safari","place":null,"sameNetwork":true,"status":"waiting","expiresAt":"x"})"),
        same<DeviceLinkResponse>(
            R"({"device":"Mac in Safari","place":"Leeds","sameNetwork":false,"status":"expired","expiresAt":"x"})"),
        reads<DeviceLinkResponse>(R"({"device":"Mac","place":null,"status":"waiting","expiresAt":"x"})",
                                  "error: sameNetwork: missing"),
        same<DeviceLinkAnswerBody>(R"({"approve":false})"),
        reads<DeviceLinkAnswerBody>(R"({"approve":"no"})", "error: approve: expected bool"),
        same<DeviceLinkAnswerResponse>(R"({"status":"approved"})"),

        // A query leaves an absent scope out.
        same<SignOutQuery>("{}"),
        reads<SignOutQuery>(R"({"scope":null})", "{}"),
        same<SignOutQuery>(R"({"scope":"everywhere"})"),
        reads<SignOutQuery>(R"({"scope":1})", "error: scope: expected string"),
        // A count here; a single device's sign-out answers with a boolean.
        same<SignOutResponse>(R"({"signedOut":3})"),
        reads<SignOutResponse>(R"({"signedOut":true})", "error: signedOut: expected integer"),

        same<HandoffBody>(R"({"to":"invoices"})"),
        same<HandoffBody>(R"({"to":"invoices","path":"/i/42","orgId":"o1"})"),
        reads<HandoffBody>(R"({"path":"/i/42"})", "error: to: missing"),
        same<HandoffResponse>(R"({"url":"https://example.com/h/1","expiresAt":"x"})"),
    });
}

TEST(DeviceLinkWire, StatusTypesKnowTheirOwnValues) {
    // An unfamiliar status is not a reading error. The text is kept and isKnown reports false, so
    // callers need a branch for values outside the list.
    EXPECT_FALSE(read<DeviceLinkPollResponse>(R"({"status":"paused"})").status.isKnown());
    EXPECT_TRUE(read<DeviceLinkPollResponse>(R"({"status":"expired"})").status.isKnown());
    // The poll status knows "expired", but the status of this type does not, although both carry
    // the same word. The lists of known values are separate, and adding a value to one leaves the
    // other as it was.
    const auto expired =
        read<DeviceLinkResponse>(R"({"device":"Mac","sameNetwork":true,"status":"expired","expiresAt":"x"})");
    EXPECT_FALSE(expired.status.isKnown());
    // Being unknown loses nothing: the text received is still there in rawValue and can be written
    // back.
    EXPECT_EQ(expired.status.rawValue, "expired");
    const auto answer = read<DeviceLinkAnswerResponse>(R"({"status":"approved"})");
    EXPECT_EQ(answer.status, DeviceLinkAnswerResponse::Status::approved);
    // A status can also be made straight from text, and it is then judged by the same list as one
    // that was read.
    EXPECT_FALSE(DeviceLinkAnswerResponse::Status("waiting").isKnown());
}

TEST(DeviceLinkWire, PollAnswerCarriesTheSignedInAnswer) {
    const auto poll = read<DeviceLinkPollResponse>(std::string(R"({"status":"approved","signIn":)") +
                                                   std::string(kSignIn) + "}");
    // ASSERT ends the test here if there is no sign-in, so the line below doesn't reach into an
    // empty optional.
    ASSERT_TRUE(poll.signIn.has_value());
    EXPECT_EQ(poll.signIn->user.name, "Ann");
    // A null and a missing key give equal values. After reading, nobody can tell which of the two
    // was sent.
    EXPECT_EQ(read<DeviceLinkPollResponse>(R"({"status":"approved","signIn":null})"),
              read<DeviceLinkPollResponse>(R"({"status":"approved"})"));
}

TEST(DeviceLinkWire, SignOutScopeBecomesTheOnlyQueryItem) {
    // The word this is reserved in C++, so the constant carries a trailing underscore while its
    // text on the wire stays "this". Sending the constant's own name would be a different scope.
    EXPECT_EQ(SignOutQuery::Scope(SignOutQuery::Scope::this_).rawValue, "this");
    // An absent scope gives an empty list and not an item with an empty value, in step with the {}
    // that the JSON form gives.
    EXPECT_TRUE(json::queryItems(SignOutQuery{.scope = {}}).empty());
    EXPECT_EQ(json::encode(SignOutQuery{.scope = {}}), "{}");
    EXPECT_EQ(json::queryItems(SignOutQuery{.scope = SignOutQuery::Scope::everywhere}),
              (json::QueryItems{{"scope", "everywhere"}}));
}

TEST(DeviceLinkWire, BodiesWriteWhatIsThere) {
    EXPECT_EQ(json::encode(DeviceLinkStartBody{}), "{}");
    // False is a value like any other and must be written. Were it treated as absent, a refusal
    // would go out as {}, which lacks the required approve.
    EXPECT_EQ(json::encode(DeviceLinkAnswerBody{.approve = false}), R"({"approve":false})");
    // Both optional fields are empty, so just the required key remains; neither path nor orgId
    // appears as null.
    EXPECT_EQ(json::encode(HandoffBody{.to = "web", .path = {}, .orgId = {}}), R"({"to":"web"})");
    // Here the empty place does appear, as null, between device and sameNetwork. The keys follow
    // the order of the fields, whichever of them are filled.
    EXPECT_EQ(json::encode(DeviceLinkResponse{.device = "Mac",
                                              .place = {},
                                              .sameNetwork = true,
                                              .status = DeviceLinkResponse::Status::waiting,
                                              .expiresAt = "x"}),
              R"({"device":"Mac","place":null,"sameNetwork":true,"status":"waiting","expiresAt":"x"})");
}

} // namespace
} // namespace tandro

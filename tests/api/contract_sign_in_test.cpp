/*
 * Exercises the sign-in and account part of the endpoint table, from looking a name up to the
 * bytes its coders read and write. Tests fetch an entry by name, check which of the optional body,
 * query and response coders it carries, then run a coder's decode or roundTrip on literal JSON.
 * Decode errors are turned into strings, so one comparison covers both the failure and its
 * wording. The typed endpoints under API are held against the rows of the same name, mostly at
 * compile time.
 */
#include "api/contract/contract.hpp"
#include "api/contract/endpoints/settings_team_endpoints.hpp"
#include "api/contract/endpoints/shop_register_endpoints.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tandro {
namespace {

// Hands out a reference into the table, so endpoints() has to give the same long-lived table on
// each call; the iterator from the first call is also compared with end() of a later one. An
// unknown name throws with that name as its message, which fails the calling test with a readable
// reason.
const Contract::Entry& entry(std::string_view name) {
    const auto found = Contract::endpoints().find(name);
    if (found == Contract::endpoints().end()) {
        throw std::out_of_range(std::string(name));
    }
    return found->second;
}

// Takes a plain function pointer, so a coder's roundTrip member can be passed as it is. The
// written bytes are dropped and only the error text counts. Just DecodeError is caught: an
// exception of another type escapes and fails the test instead of passing for a decode failure.
std::string failureOf(std::string (*run)(std::string_view), std::string_view bytes) {
    try {
        run(bytes);
    } catch (const json::DecodeError& e) {
        // The text is copied into the returned string before the exception, which owns the
        // characters, is destroyed.
        return e.what();
    }
    return "no failure";
}

// The decode counterpart of failureOf. It takes the whole coder because decode returns a std::any,
// which does not fit the string-returning pointer type there. Both share the "no failure" marker,
// so their results can be compared directly.
std::string decodeFailureOf(const Contract::Coder& coder, std::string_view bytes) {
    try {
        (void)coder.decode(bytes);
    } catch (const json::DecodeError& e) {
        return e.what();
    }
    return "no failure";
}

// Checks inclusion only: each listed name must be in the table, while further entries do not
// matter here. A new sign-in endpoint is covered by this test once its name is added to the list.
TEST(ContractSignIn, EveryRowWithItsTypesIsEntered) {
    for (std::string_view name : {"sendCode",
                                  "verifyCode",
                                  "passkeyOptions",
                                  "passkeyVerify",
                                  "socialProviders",
                                  "socialNonce",
                                  "googleSignIn",
                                  "appleSignIn",
                                  "deviceLinkStart",
                                  "deviceLinkPoll",
                                  "deviceLink",
                                  "deviceLinkAnswer",
                                  "signOut",
                                  "handoff",
                                  "me",
                                  "orgs",
                                  "org",
                                  "pushToken",
                                  "pushTokenDelete",
                                  "pushTest",
                                  "signedInDevices",
                                  "signedInDeviceSignOut",
                                  "notificationSettings",
                                  "notificationSettingsSave",
                                  "diagnostics",
                                  "meSpace",
                                  "meSpaceCode",
                                  "meSpaceConfirm",
                                  "meToday",
                                  "meReminderList",
                                  "meReminderRead",
                                  "meReminderAdd",
                                  "meReminderChange",
                                  "meReminderEdit",
                                  "meReminderDelete",
                                  "meNoteList",
                                  "meNoteAdd",
                                  "meNoteEdit",
                                  "meNoteDelete",
                                  "meEventList",
                                  "meEventAdd",
                                  "meEventOpen",
                                  "deletionStatus",
                                  "requestDeletion",
                                  "cancelDeletion",
                                  "meMemory",
                                  "meMemoryForget"}) {
        // Stops at the first absent name and prints it; otherwise entry() below would throw.
        ASSERT_TRUE(Contract::endpoints().contains(name)) << name;
        EXPECT_EQ(entry(name).info, Contract::row(name)->info) << name;
    }
}

TEST(ContractSignIn, MeHasOnlyAResponseCoder) {
    const Contract::Entry& me = entry("me");
    EXPECT_FALSE(me.body.has_value());
    EXPECT_FALSE(me.query.has_value());
    // Must be an ASSERT, since the next line dereferences the optional and an EXPECT would carry
    // on into an empty one.
    ASSERT_TRUE(me.response.has_value());
    EXPECT_EQ(me.response->typeName, "MeResponse");
    EXPECT_EQ(me.info.path, "me");
    // Holds for this row, not as a general rule: meEventOpen, for one, has a path under me/events.
    EXPECT_EQ(me.info.path, me.info.name);
}

// A row without a body may still carry a query coder, and the two optionals are set independently.
// signOut shows this for a DELETE, whose input travels in the query.
TEST(ContractSignIn, QueryCodersWithoutBodies) {
    const Contract::Entry& providers = entry("socialProviders");
    EXPECT_FALSE(providers.body.has_value());
    ASSERT_TRUE(providers.query.has_value());
    EXPECT_EQ(providers.query->typeName, "SocialProvidersQuery");
    EXPECT_EQ(providers.response->typeName, "SocialProvidersResponse");

    const Contract::Entry& signOut = entry("signOut");
    EXPECT_EQ(signOut.info.method, EndpointInfo::Method::delete_);
    EXPECT_FALSE(signOut.body.has_value());
    ASSERT_TRUE(signOut.query.has_value());
    EXPECT_EQ(signOut.query->typeName, "SignOutQuery");
}

TEST(ContractSignIn, LookupIsCaseSensitive) {
    EXPECT_TRUE(Contract::endpoints().contains("sendCode"));
    // Each variant differs from the real name in one way: letter case, a prefix, or a single
    // trailing space. So lookup neither folds case, strips "API." nor trims.
    for (std::string_view other : {"SendCode", "sendcode", "SENDCODE", "API.SendCode", "sendCode "}) {
        EXPECT_FALSE(Contract::endpoints().contains(other)) << other;
    }
}

TEST(ContractSignIn, DecodeGivesTheWireValue) {
    // decode hides the wire type behind std::any, and the caller has to name exactly that type to
    // get it back. The pointer form of any_cast used below gives null on a mismatch instead of
    // throwing.
    const std::any value = entry("signedInDeviceSignOut").response->decode(R"({"signedOut":true})");
    const auto* answer = std::any_cast<SignedInDeviceSignOutResponse>(&value);
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->signedOut);
    // The any holds a SignedInDeviceSignOutResponse, so asking for a different response type
    // yields null.
    EXPECT_EQ(std::any_cast<SignOutResponse>(&value), nullptr);
    // The body is a union of shapes, and an object holding just "at" is read as Variant2. The
    // by-value any_cast on the next line throws std::bad_any_cast if the coder produced another
    // type, which also fails the test.
    const std::any body = entry("meReminderChange").body->decode(R"({"at":"x"})");
    EXPECT_TRUE(std::any_cast<MeReminderChangeBody>(body).is<MeReminderChangeBody::Variant2>());
}

// Canonical form means no padding and members sorted by name at each level, while arrays keep
// their order. Bytes already in that form come back unchanged, so applying roundTrip twice gives
// the same result as once.
TEST(ContractSignIn, RoundTripWritesTheCanonicalForm) {
    const Contract::Coder& me = *entry("me").response;
    // Members are out of order, and the org has an "extra" member that the wire type does not
    // declare. Reading accepts it and writing leaves it out, so it is absent from the canonical
    // text.
    const std::string padded = R"( {
        "demo" : false,
        "orgs" : [ { "role" : "owner", "name" : "Ann's Cakes", "id" : "o1", "demo" : false, "extra" : 1 } ],
        "session" : { "createdAt" : "c", "id" : "s1", "expiresAt" : "e" },
        "user" : { "staff" : false, "needsTerms" : true, "email" : "e", "name" : "Ann", "id" : "u1" }
    } )";
    const std::string canonical =
        R"({"demo":false,"orgs":[{"demo":false,"id":"o1","name":"Ann's Cakes","role":"owner"}],)"
        R"("session":{"createdAt":"c","expiresAt":"e","id":"s1"},)"
        R"("user":{"email":"e","id":"u1","name":"Ann","needsTerms":true,"staff":false}})";
    EXPECT_EQ(me.roundTrip(padded), canonical);
    EXPECT_EQ(me.roundTrip(canonical), canonical);

    // Values that decode alike give identical bytes; absent and null optionals included.
    const Contract::Coder& providers = *entry("socialProviders").response;
    // Leaving googleServerClientId out and sending it as null decode to the same value, hence to
    // the same bytes. The next check pins which spelling is written: the explicit null.
    EXPECT_EQ(providers.roundTrip(R"({"apple":false,"google":true})"),
              providers.roundTrip(R"({ "google": true, "googleServerClientId": null, "apple": false })"));
    EXPECT_EQ(providers.roundTrip(R"({"apple":false,"google":true})"),
              R"({"apple":false,"google":true,"googleServerClientId":null})");
    // Values held whole come out sorted too.
    EXPECT_EQ(entry("meSpace").response->roundTrip(R"({"z":[{"b":1,"a":2}],"open":"yes"})"),
              R"({"open":"yes","z":[{"a":2,"b":1}]})");
}

// Covers text that is not JSON, JSON cut short, a root of the wrong kind, a missing member and
// empty input. decode and roundTrip must report each with identical wording, so a caller can use
// either one.
TEST(ContractSignIn, DecodeFailuresReachTheCaller) {
    const Contract::Coder& me = *entry("me").response;
    for (std::string_view bytes : {"not json", "{\"user\":", "[]", R"({"user":{"id":"u"}})", ""}) {
        const std::string failure = decodeFailureOf(me, bytes);
        EXPECT_NE(failure, "no failure") << bytes;
        EXPECT_EQ(failureOf(me.roundTrip, bytes), failure) << bytes;
    }
    // The message is the dotted path to the member, then the reason. The user object has an id but
    // no name, so name is what gets reported, ahead of the equally absent session and orgs.
    EXPECT_EQ(decodeFailureOf(me, R"({"user":{"id":"u"}})"), "user.name: missing");
}

// A coder built directly from the type must match the table's one in name and output. The input
// puts goneFromBackupsBy first; both coders write forgotten first.
TEST(ContractSignIn, CoderMadeAtRunTimeBehavesAlike) {
    const Contract::Coder made = Contract::coder<MeMemoryForgetResponse>();
    const Contract::Coder& table = *entry("meMemoryForget").response;
    EXPECT_EQ(made.typeName, "MeMemoryForgetResponse");
    EXPECT_EQ(made.typeName, table.typeName);
    const std::string bytes = R"({"goneFromBackupsBy":"x","forgotten":true})";
    EXPECT_EQ(made.roundTrip(bytes), table.roundTrip(bytes));
    EXPECT_EQ(made.roundTrip(bytes), R"({"forgotten":true,"goneFromBackupsBy":"x"})");
}

TEST(ContractSignIn, TypedEndpointsAreTheirRows) {
    // The static_asserts need info to be a constant expression, and a mismatch stops the build
    // rather than failing a run. NoBody and NoQuery are the types that stand for an absent part.
    static_assert(API::Me::info == contractRow("me").info);
    static_assert(std::is_same_v<API::Me::Body, NoBody> && std::is_same_v<API::Me::Query, NoQuery>);
    static_assert(std::is_same_v<API::SignOut::Query, SignOutQuery>);
    static_assert(std::is_same_v<API::MeReminderChange::Body, MeReminderChangeBody>);
    static_assert(std::is_same_v<API::CancelDeletion::Response, CancelDeletionResponse>);
    static_assert(std::is_same_v<API::MeMemory::Response, MeMemoryResponse>);
    static_assert(Endpoint<API::MeToday>);

    // One path, told apart by method.
    EXPECT_EQ(API::DeviceLink::info.path, API::DeviceLinkAnswer::info.path);
    // A path alone does not identify an endpoint: GET and POST on this one are separate rows, as
    // are PUT and DELETE for a reminder below.
    EXPECT_EQ(API::DeviceLink::info.method, EndpointInfo::Method::get);
    EXPECT_EQ(API::DeviceLinkAnswer::info.method, EndpointInfo::Method::post);
    EXPECT_EQ(API::DeviceLink::info.pathParameters.size(), 1U);
    EXPECT_EQ(API::MeReminderChange::info.method, EndpointInfo::Method::post);
    EXPECT_EQ(API::MeReminderEdit::info.method, EndpointInfo::Method::put);
    EXPECT_EQ(API::MeReminderDelete::info.method, EndpointInfo::Method::delete_);
    EXPECT_EQ(API::MeReminderEdit::info.path, API::MeReminderDelete::info.path);

    // Creating expects 201 with an idempotency key; the push token carries one at 200; the link start none.
    for (const EndpointInfo& info : {API::MeReminderAdd::info, API::MeNoteAdd::info, API::MeEventAdd::info}) {
        EXPECT_EQ(info.status, 201) << info.name;
        EXPECT_TRUE(info.idempotent) << info.name;
    }
    // Status and idempotency are independent columns. The push token is idempotent at 200, while
    // the link start answers 201 without being idempotent, so neither can be derived from the
    // other.
    EXPECT_TRUE(API::PushToken::info.idempotent);
    EXPECT_EQ(API::PushToken::info.status, 200);
    EXPECT_EQ(API::DeviceLinkStart::info.status, 201);
    EXPECT_FALSE(API::DeviceLinkStart::info.idempotent);
    EXPECT_EQ(API::Diagnostics::info.status, 202);
    EXPECT_EQ(API::Diagnostics::info.auth, EndpointInfo::Auth::sessionOrDevice);
    EXPECT_TRUE(API::RequestDeletion::info.idempotent);

    // Parameter values are percent-encoded before they go into the path. In "a b/c" the space
    // becomes %20 and the slash %2F, so the id stays one path segment; a bare slash would split it
    // in two.
    EXPECT_EQ(API::MeEventOpen::info.fillPath({{"eventId", "a b/c"}}), "me/events/a%20b%2Fc/open");
}

} // namespace
} // namespace tandro

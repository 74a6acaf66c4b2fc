/*
 * Exercises the type-erased coders of the contract: the two push kinds, looked up by name, and the
 * single error body. Each coder offers decode, which yields a std::any holding the concrete type,
 * and roundTrip, which decodes and writes the canonical text. The tests cover which kinds exist,
 * what comes out of the any, which text is canonical, and that both functions fail with the same
 * message. The last one compares a coder made on the spot with the one held in the push table.
 */
#include "api/client/error_envelope.hpp"
#include "api/client/push_alert.hpp"
#include "api/client/push_studio.hpp"
#include "api/contract/contract.hpp"

#include <gtest/gtest.h>

#include <any>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {
namespace {

/// The decoder's message, or "no failure".
template <class Run> std::string failureOf(Run run) {
    // Only DecodeError is turned into text; an exception of another type passes through and fails
    // the calling test.
    try {
        run();
    } catch (const json::DecodeError& e) {
        return e.what();
    }
    return "no failure";
}

TEST(ContractPushes, ExactlyStudioAndAlert) {
    const Contract::Pushes& pushes = Contract::pushes();
    std::set<std::string_view> kinds;
    // The kinds are gathered and compared as a whole set, so an added kind fails the test just as
    // a missing one does.
    for (const auto& [kind, coder] : pushes) {
        kinds.insert(kind);
        EXPECT_NE(coder.decode, nullptr) << kind;
        EXPECT_NE(coder.roundTrip, nullptr) << kind;
    }
    EXPECT_EQ(kinds, (std::set<std::string_view>{"studio", "alert"}));
    EXPECT_EQ(pushes.at("studio").typeName, "PushStudio");
    EXPECT_EQ(pushes.at("alert").typeName, "PushAlert");
    // The lookup is an exact match: other case, a trailing space, the type name or a studio
    // payload's own kind such as "progress" finds nothing.
    for (std::string_view other : {"Studio", "ALERT", "alert ", "", "error", "PushStudio", "progress"}) {
        EXPECT_FALSE(pushes.contains(other)) << other;
    }
}

TEST(ContractPushes, DecodeGivesThePayload) {
    const std::any studio = Contract::pushes().at("studio").decode(
        R"({"v":1,"seq":4,"kind":"progress","orgId":"o1","siteId":"s1","runId":"r1","collapseKey":"studio-s1",)"
        R"("priority":"normal","phase":"working","step":2,"steps":5,"etaSeconds":30,"byName":null,"sentAt":"t"})");
    // The pointer form of any_cast gives nullptr on a type mismatch instead of throwing. The
    // pointer looks into the any, so it is valid only while studio lives.
    const auto* payload = std::any_cast<PushStudio>(&studio);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->seq, 4);
    EXPECT_EQ(payload->kind, PushStudio::Kind::progress);
    EXPECT_EQ(payload->step, json::Nullable<std::int64_t>(2));
    EXPECT_FALSE(payload->byName.has_value());
    EXPECT_EQ(std::any_cast<PushAlert>(&studio), nullptr);

    const std::any alert = Contract::pushes().at("alert").decode(R"({"kind":"booking","bookingId":"b1"})");
    // The value form throws on a wrong type. The empty braces are the three fields that the input
    // leaves out.
    EXPECT_EQ(std::any_cast<PushAlert>(alert), (PushAlert{"booking", {}, {}, {}, "b1"}));
}

TEST(ContractPushes, RoundTripWritesTheCanonicalForm) {
    struct Case {
        std::string_view kind;
        std::string padded;
        std::string canonical;
    };
    const std::vector<Case> cases = {
        // Absent keys of a studio push are written as null; the input's own order and spacing are gone.
        {"studio",
         R"({ "sentAt" : "t", "v" : 1, "seq" : 7, "siteId" : "s1", "orgId" : "o1", "kind" : "ready",
              "priority" : "high", "collapseKey" : "studio-s1", "unknown" : [1, 2] })",
         R"({"byName":null,"collapseKey":"studio-s1","etaSeconds":null,"kind":"ready","orgId":"o1",)"
         R"("phase":null,"priority":"high","runId":null,"sentAt":"t","seq":7,"siteId":"s1","step":null,)"
         R"("steps":null,"v":1})"},
        // Absent keys of an alert are left out.
        {"alert",
         "{\n  \"threadId\": null,\n  \"orgId\": \"o1\",\n  \"kind\": \"inbox\",\n  \"link\": \"l\"\n}",
         R"({"kind":"inbox","link":"l","orgId":"o1"})"},
    };
    for (const Case& c : cases) {
        const Contract::Coder& coder = Contract::pushes().at(c.kind);
        EXPECT_EQ(coder.roundTrip(c.padded), c.canonical) << c.kind;
        // Canonical text must come back unchanged, so writing it again never alters it further.
        EXPECT_EQ(coder.roundTrip(c.canonical), c.canonical) << c.kind;
    }
}

TEST(ContractError, CoderOfTheErrorBody) {
    const Contract::Coder& error = Contract::error();
    EXPECT_EQ(error.typeName, "ErrorEnvelope");
    // Both calls must give the same object, not an equal copy, so its address may be kept.
    EXPECT_EQ(&error, &Contract::error());

    // The unknown "more" inside details is dropped and the keys are sorted at both levels.
    const std::string padded = R"( { "error" : { "retryAfterSeconds" : 3, "message" : "Slow down",
        "code" : "rate_limited", "details" : { "reason" : "busy", "more" : true } } } )";
    const std::string canonical =
        R"({"error":{"code":"rate_limited","details":{"reason":"busy"},"message":"Slow down",)"
        R"("retryAfterSeconds":3}})";
    EXPECT_EQ(error.roundTrip(padded), canonical);
    EXPECT_EQ(error.roundTrip(canonical), canonical);

    // A code the client does not know is no decode failure: its raw text is kept and isKnown()
    // tells it apart.
    const std::any value = error.decode(R"({"error":{"code":"some_new_code","message":"m"}})");
    const auto* envelope = std::any_cast<ErrorEnvelope>(&value);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->error.code.rawValue, "some_new_code");
    EXPECT_FALSE(envelope->error.code.isKnown());
}

// Bytes that are not JSON, or JSON of another shape: decode and roundTrip fail alike and give nothing.
TEST(ContractError, DecodeFailuresReachTheCaller) {
    struct Case {
        const Contract::Coder* coder;
        std::string_view bytes;
        std::string failure;
    };
    const Contract::Coder& studio = Contract::pushes().at("studio");
    const Contract::Coder& alert = Contract::pushes().at("alert");
    const Contract::Coder& error = Contract::error();
    // An empty failure text means only that decoding must fail, with the message left open; a
    // filled one must match exactly.
    const std::vector<Case> cases = {
        {&error, R"({"error":{"message":"m"}})", "error.code: missing"},
        {&error, R"({"message":"m","code":"invalid"})", "error: missing"},
        {&alert, R"({"kind":"inbox","orgId":5})", ""},
        {&alert, R"({"link":"l"})", "kind: missing"},
        {&studio, R"({"kind":"ready"})", ""},
        {&error, "not json", ""},
        {&alert, "[]", ""},
        {&studio, "", ""},
        {&error, R"({"error":{"code":"x","message":"m"})", ""},
    };
    for (const Case& c : cases) {
        const std::string decodeFailure = failureOf([&] { (void)c.coder->decode(c.bytes); });
        EXPECT_NE(decodeFailure, "no failure") << c.bytes;
        if (!c.failure.empty()) {
            EXPECT_EQ(decodeFailure, c.failure) << c.bytes;
        }
        // A marker value: roundTrip has to throw before the assignment, so out still holds it
        // afterwards.
        std::string out = "untouched";
        EXPECT_EQ(failureOf([&] { out = c.coder->roundTrip(c.bytes); }), decodeFailure) << c.bytes;
        EXPECT_EQ(out, "untouched") << c.bytes;
    }
}

TEST(ContractError, CoderMadeAtRunTimeBehavesAlike) {
    // This coder is a local value built from the type alone, yet its type name and output must
    // equal those of the table's entry.
    const Contract::Coder made = Contract::coder<PushAlert>();
    EXPECT_EQ(made.typeName, Contract::pushes().at("alert").typeName);
    const std::string bytes = R"({"orgId":"o1","kind":"k"})";
    EXPECT_EQ(made.roundTrip(bytes), Contract::pushes().at("alert").roundTrip(bytes));
}

} // namespace
} // namespace tandro

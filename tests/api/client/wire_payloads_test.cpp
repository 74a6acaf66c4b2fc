/*
 * Pins the JSON forms of the error envelope and two push payloads: which keys are required, what
 * happens to unknown words, and how absent values are written. Most tests decode a text and encode
 * it again, comparing exact strings, so the order of keys counts too. json::decode throws on bad
 * input, while ErrorEnvelope::decode returns nothing.
 */
#include "api/client/error_envelope.hpp"
#include "api/client/push_alert.hpp"
#include "api/client/push_studio.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using Code = ErrorEnvelope::ErrorValue::Code;
using Reason = ErrorEnvelope::ErrorValue::Details::Reason;

TEST(ErrorEnvelopeCoding, MinimalAndFull) {
    auto minimal = json::decode<ErrorEnvelope>(R"({"error":{"code":"invalid","message":"Bad"},"extra":1})");
    // The five empty braces are the optional members, all absent.
    EXPECT_EQ(minimal.error, (ErrorEnvelope::ErrorValue{Code("invalid"), "Bad", {}, {}, {}, {}, {}}));
    // The unknown "extra" key is dropped, and absent members are left out instead of being written
    // as null.
    EXPECT_EQ(json::encode(minimal), R"({"error":{"code":"invalid","message":"Bad"}})");

    const std::string full =
        R"({"error":{"code":"new_code","message":"m","field":"f","retryAfterSeconds":3,)"
        R"("webUrl":"https://w","lockedUntil":"soon","details":{"reason":"odd_reason"}}})";
    auto decoded = json::decode<ErrorEnvelope>(full);
    // A code outside the known list is kept as its text, so it can be written back unchanged;
    // isKnown is what tells the two kinds apart.
    EXPECT_EQ(decoded.error.code, Code("new_code"));
    EXPECT_FALSE(decoded.error.code.isKnown());
    EXPECT_FALSE(decoded.error.details->reason.isKnown());
    EXPECT_EQ(json::encode(decoded), full);

    // An explicit null counts as absent, not as an error.
    EXPECT_EQ(json::decode<ErrorEnvelope>(R"({"error":{"code":"c","message":"m","retryAfterSeconds":null}})")
                  .error.retryAfterSeconds,
              std::nullopt);
    // In order: no message, details without a reason, a number sent as a string, no "error"
    // wrapper, an array, and empty text.
    for (const char* bad :
         {R"({"error":{"code":"c"}})", R"({"error":{"code":"c","message":"m","details":{}}})",
          R"({"error":{"code":"c","message":"m","retryAfterSeconds":"3"}})", R"({"code":"c"})", "[]", ""}) {
        EXPECT_EQ(ErrorEnvelope::decode(bad), std::nullopt) << bad;
    }
}

TEST(ErrorEnvelopeCoding, Vocabularies) {
    // Adding or removing a word changes these counts, so the test must be updated along with the
    // list.
    EXPECT_EQ(Code::known.size(), 59u);
    EXPECT_EQ(Code::known.front().rawValue, "bad_request");
    EXPECT_EQ(Code::known.back().rawValue, "token_invalid");
    EXPECT_EQ(Reason::known.size(), 49u);
    EXPECT_EQ(Reason::known.front().rawValue, "amount_changed");
    EXPECT_EQ(Reason::known.back().rawValue, "not_sent");
    EXPECT_EQ(Code::registerRemoved.rawValue, "register_removed");
    EXPECT_EQ(Code::notAMember.rawValue, "not_a_member");
    EXPECT_TRUE(Code("operator_required").isKnown());
    EXPECT_EQ(Code("x"), Code("x"));
}

TEST(PushPayloads, StudioWritesEveryKey) {
    auto studio =
        json::decode<PushStudio>(R"({"v":1,"seq":4,"kind":"progress","orgId":"o","siteId":"s",)"
                                 R"("collapseKey":"k","priority":"high","sentAt":"t","junk":true})");
    EXPECT_EQ(studio.v, 1.0);
    EXPECT_FALSE(studio.phase);
    // Here absent values are written as null, such as runId, while the unknown "junk" key
    // disappears. v compares equal to 1.0 but is written as 1.
    EXPECT_EQ(json::encode(studio),
              R"({"v":1,"seq":4,"kind":"progress","orgId":"o","siteId":"s","runId":null,"collapseKey":"k",)"
              R"("priority":"high","phase":null,"step":null,"steps":null,"etaSeconds":null,"byName":null,)"
              R"("sentAt":"t"})");
    EXPECT_EQ(rawValue(PushStudio::CodingKeys::etaSeconds), "etaSeconds");

    // Unknown words for kind, priority and phase don't fail the decode, and v may hold a fraction.
    auto odd =
        json::decode<PushStudio>(R"({"v":2.5,"seq":1,"kind":"exploded","orgId":"o","siteId":"s",)"
                                 R"("collapseKey":"k","priority":"urgent","phase":"dreaming","sentAt":"t"})");
    EXPECT_FALSE(odd.kind.isKnown());
    EXPECT_FALSE(odd.priority.isKnown());
    EXPECT_FALSE(odd.phase->isKnown());
    EXPECT_EQ(odd.kind.rawValue, "exploded");
    EXPECT_TRUE(PushStudio::Phase("cancelled").isKnown());

    // This text lacks collapseKey and the next one lacks sentAt; both are required.
    EXPECT_THROW(json::decode<PushStudio>(R"({"v":1,"seq":1,"kind":"ready","orgId":"o","siteId":"s",)"
                                          R"("priority":"high","sentAt":"t"})"),
                 json::DecodeError);
    EXPECT_THROW(json::decode<PushStudio>(R"({"v":1,"seq":1,"kind":"ready","orgId":"o","siteId":"s",)"
                                          R"("collapseKey":"k","priority":"high"})"),
                 json::DecodeError);
}

TEST(PushPayloads, AlertLeavesAbsentKeysOut) {
    auto alert = json::decode<PushAlert>(R"({"kind":"booking","link":"tandro://x"})");
    // Unlike the studio payload, an alert writes nothing for an absent member.
    EXPECT_EQ(json::encode(alert), R"({"kind":"booking","link":"tandro://x"})");
    EXPECT_EQ(json::decode<PushAlert>(R"({"kind":"k"})"), (PushAlert{"k", {}, {}, {}, {}}));
    EXPECT_THROW(json::decode<PushAlert>(R"({"link":"l"})"), json::DecodeError);
    // Being optional excuses a missing orgId, but not one of the wrong type.
    EXPECT_THROW(json::decode<PushAlert>(R"({"kind":"k","orgId":5})"), json::DecodeError);
}

} // namespace
} // namespace tandro

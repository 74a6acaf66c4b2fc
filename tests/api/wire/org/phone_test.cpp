/*
 * Checks the JSON forms used for phone calling: the token request and answer, the answer to
 * forgetting a device, the list of calls, a single call and the query for the list. Call texts are
 * put together from fragments, some of them deliberately left without a closing brace so that more
 * fields can follow. Fixture tables compare written bytes or error texts, and separate tests
 * inspect decoded values, the overlap between a listed and a single call, and the query items made
 * from a query.
 */
#include "api/wire/org/phone_calls.hpp"
#include "api/wire/org/phone_token.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tandro {
namespace {

using namespace wire_test;

// Every optional value is filled in and the keys are in written order, with `incoming` last, so
// the text must come back unchanged.
constexpr std::string_view kToken =
    R"({"provider":"twilio","token":"tok","identity":"dev-1","expiresAt":"2026-12-19T08:00:00Z",)"
    R"("outboundAllowed":true,"simulated":false,"e911":{"state":"answer_only","addressLine":"1 Main St"},)"
    R"("incoming":true})";

TEST(PhoneTokenWire, Fixtures) {
    // `e911` is a required object, so absent gives "missing" and null gives "expected object". For
    // the optional `pushRef` and `incoming`, null is accepted and the key disappears on writing.
    // The state "answerOnly" is not a known one but is still returned exactly as received.
    check({
        same<PhoneTokenBody>(R"({"deviceId":"d1","platform":"mac"})"),
        same<PhoneTokenBody>(R"({"deviceId":"d1","platform":"linux","pushRef":"p1"})"),
        reads<PhoneTokenBody>(R"({"deviceId":"d1","platform":"mac","pushRef":null})",
                              R"({"deviceId":"d1","platform":"mac"})"),
        reads<PhoneTokenBody>(R"({"deviceId":"d1"})", "error: platform: missing"),

        same<PhoneTokenResponse>(kToken),
        // `incoming` is left out when absent, the address line written as null.
        reads<PhoneTokenResponse>(
            R"({"provider":"vonage","token":"t","identity":"i","expiresAt":"x","outboundAllowed":false,)"
            R"("simulated":true,"e911":{"state":"answerOnly"},"incoming":null})",
            R"({"provider":"vonage","token":"t","identity":"i","expiresAt":"x","outboundAllowed":false,)"
            R"("simulated":true,"e911":{"state":"answerOnly","addressLine":null}})"),
        reads<PhoneTokenResponse>(R"({"provider":"telnyx","token":"t","identity":"i","expiresAt":"x",)"
                                  R"("outboundAllowed":false,"simulated":true})",
                                  "error: e911: missing"),
        reads<PhoneTokenResponse>(R"({"provider":"telnyx","token":"t","identity":"i","expiresAt":"x",)"
                                  R"("outboundAllowed":false,"simulated":true,"e911":null})",
                                  "error: e911: expected object"),
        reads<PhoneTokenResponse>(R"({"provider":"telnyx","token":"t","identity":"i","expiresAt":"x",)"
                                  R"("outboundAllowed":"no","simulated":true,"e911":{"state":"none"}})",
                                  "error: outboundAllowed: expected bool"),
        reads<PhoneTokenResponse>(R"({"provider":"telnyx","token":"t","identity":"i","expiresAt":"x",)"
                                  R"("outboundAllowed":true,"simulated":true,"e911":{"addressLine":"a"}})",
                                  "error: e911.state: missing"),

        same<PhoneDeviceForgetResponse>(R"({"removed":false})"),
        reads<PhoneDeviceForgetResponse>("{}", "error: removed: missing"),
    });
}

TEST(PhoneTokenWire, OpenStrings) {
    using State = PhoneTokenResponse::E911::State;
    const auto token = read<PhoneTokenResponse>(kToken);
    // On the wire this state is "answer_only"; `answerOnly` is just the name of the constant.
    EXPECT_EQ(token.e911.state, State::answerOnly);
    EXPECT_TRUE(token.provider.isKnown());
    // Building a state from the constant's name gives an unknown value, since known values are
    // matched by their wire text.
    EXPECT_FALSE(State("answerOnly").isKnown());
    EXPECT_EQ(State::known.size(), 4U);
    EXPECT_EQ(PhoneTokenBody::Platform::known.back(), PhoneTokenBody::Platform::mac);
    EXPECT_EQ(read<PhoneTokenResponse>(json::encode(token)), token);
}

// A call with every optional present, then one with none (as it is written back).
constexpr std::string_view kCall =
    R"({"id":"c1","direction":"in","kind":"tandro","number":"+41 44","businessNumber":"+41 43","name":"Cy",)"
    R"("startedAt":"2026-12-18T09:00:00Z","answeredAt":"2026-12-18T09:00:05Z","endedAt":"2026-12-18T09:03:00Z",)"
    R"("answeredBy":"ai","outcome":"booked a table","talkSeconds":175,"aiSeconds":175,"hasVoicemail":false,)"
    R"("heard":true,"summary":"Table for two","threadId":"t1","emergency":false)";
// Unlike `kCall`, this text is a closed object. Tests that turn it into a single call cut off the
// last character, append fields and close it again. The nulls are spelled out because a listed
// call writes them.
constexpr std::string_view kCallBare =
    R"({"id":"c2","direction":"out","kind":"robocall","number":null,"businessNumber":null,"name":null,)"
    R"("startedAt":"s","answeredAt":null,"endedAt":null,"answeredBy":null,"outcome":null,"talkSeconds":null,)"
    R"("aiSeconds":null,"hasVoicemail":true,"heard":false,"summary":null,"threadId":null,"emergency":true})";
// The same call as `kCallBare` with most null keys left out and `talkSeconds` moved to the end.
// Both decode alike, so this text is expected to be written as `kCallBare`.
constexpr std::string_view kCallBareIn =
    R"({"id":"c2","direction":"out","kind":"robocall","startedAt":"s","hasVoicemail":true,"heard":false,)"
    R"("emergency":true,"talkSeconds":null})";

std::string calls(std::string_view items, std::string_view more = "") {
    // `more` sits straight after the array, where `nextCursor` is written, and brings its own
    // leading comma. An absent cursor is written as null, so a text meant to return unchanged has
    // to name it.
    return std::string(R"({"calls":[)") + std::string(items) + "]" + std::string(more) +
           R"(,"timeZone":"Europe/Zurich","lineOpen":true})";
}

// The tail that turns `kCall` into a single call: it opens with a comma and ends with the brace
// `kCall` lacks. Neither fragment is valid JSON alone.
constexpr std::string_view kCallOne =
    R"(,"timeZone":"Europe/Zurich","answeredByName":"Tandro","customer":{"id":"k1","name":"Cy"},)"
    R"("messageId":"m1","voicemail":{"seconds":12,"transcript":"Hi","language":"en","audio":true,)"
    R"("expired":false,"heard":false,"audioUrl":"https://x.example/a","audioExpiresAt":"soon"},)"
    R"("notes":["called back","no answer"]})";

TEST(PhoneCallsWire, Fixtures) {
    // Closes the open fragment so that it can stand as a list item.
    const std::string call = std::string(kCall) + "}";
    const std::string bare = std::string(kCallBare);
    // Inside a voicemail, absent `transcript` and `language` are written as null, but absent
    // `audioUrl` and `audioExpiresAt` are left out. The input in that case has `notes` before
    // `voicemail` and the output has them the other way round, so the written order does not
    // depend on the input. `timeZone` and `notes` are required for a single call, whereas a list
    // carries one time zone for the whole page.
    check({
        same<PhoneCallsResponse>(calls(call + "," + bare, R"(,"nextCursor":"n2")")),
        reads<PhoneCallsResponse>(calls(""), calls("", R"(,"nextCursor":null)")),
        reads<PhoneCallsResponse>(calls(kCallBareIn, R"(,"nextCursor":null)"),
                                  calls(bare, R"(,"nextCursor":null)")),
        // One bad call fails the page; a list item needs no time zone.
        reads<PhoneCallsResponse>(calls(call + R"(,{"id":"c3","direction":"in","kind":"missed"})"),
                                  "error: calls[1].startedAt: missing"),
        reads<PhoneCallsResponse>(
            calls(R"({"id":"c","direction":"in","kind":"missed","startedAt":"s",)"
                  R"("talkSeconds":"12","hasVoicemail":false,"heard":false,"emergency":false})"),
            "error: calls[0].talkSeconds: expected integer"),
        reads<PhoneCallsResponse>(R"({"calls":[],"lineOpen":true})", "error: timeZone: missing"),

        same<PhoneCallResponse>(std::string(kCall) + std::string(kCallOne)),
        reads<PhoneCallResponse>(
            bare.substr(0, bare.size() - 1) +
                R"(,"timeZone":"UTC","notes":[],"voicemail":{"seconds":3,)"
                R"("audio":false,"expired":true,"heard":true,"audioUrl":null}})",
            bare.substr(0, bare.size() - 1) +
                R"(,"timeZone":"UTC","answeredByName":null,"customer":null,"messageId":null,)"
                R"("voicemail":{"seconds":3,"transcript":null,"language":null,"audio":false,"expired":true,)"
                R"("heard":true},"notes":[]})"),
        reads<PhoneCallResponse>(bare.substr(0, bare.size() - 1) + R"(,"timeZone":"UTC"})",
                                 "error: notes: missing"),
        reads<PhoneCallResponse>(bare.substr(0, bare.size() - 1) + R"(,"notes":[]})",
                                 "error: timeZone: missing"),
        reads<PhoneCallResponse>(bare.substr(0, bare.size() - 1) + R"(,"timeZone":"UTC","notes":["a",1]})",
                                 "error: notes[1]: expected string"),
        reads<PhoneCallResponse>(bare.substr(0, bare.size() - 1) +
                                     R"(,"timeZone":"UTC","notes":[],"customer":{"name":"Cy"}})",
                                 "error: customer.id: missing"),
        reads<PhoneCallResponse>(
            bare.substr(0, bare.size() - 1) +
                R"(,"timeZone":"UTC","notes":[],"voicemail":{"seconds":3,"audio":false}})",
            "error: voicemail.expired: missing"),

        // Every member is left out when absent; the limit goes as an integer.
        same<PhoneCallsQuery>("{}"),
        same<PhoneCallsQuery>(R"({"filter":"tandro","q":"Cy","cursor":"n2","limit":20})"),
        reads<PhoneCallsQuery>(R"({"filter":null,"limit":"20"})", "error: limit: expected integer"),
    });
}

TEST(PhoneCallsWire, RecordsAndQueryItems) {
    const auto one = read<PhoneCallResponse>(std::string(kCall) + std::string(kCallOne));
    EXPECT_EQ(read<PhoneCallResponse>(json::encode(one)), one);
    EXPECT_EQ(one.kind, PhoneCallResponse::Kind::tandro);
    EXPECT_EQ(*one.answeredBy, PhoneCallResponse::AnsweredBy::ai);
    // Compares with the optional directly, so an absent address would fail the check as well as a
    // wrong one.
    EXPECT_EQ(one.voicemail->audioUrl, "https://x.example/a");
    ASSERT_EQ(one.notes.size(), 2U);

    // The brace before the comma closes `kCall`; `kCallBare` already has its own.
    const auto page = read<PhoneCallsResponse>(calls(std::string(kCall) + "}," + std::string(kCallBare)));
    EXPECT_FALSE(page.nextCursor.has_value());
    EXPECT_FALSE(page.calls[1].kind.isKnown());
    // A null duration stays empty and does not become 0, which would read as a call without any
    // talk time.
    EXPECT_FALSE(page.calls[1].talkSeconds.has_value());
    // The single call begins with the list's call record.
    EXPECT_EQ(static_cast<const PhoneCallsResponse::Call&>(one), page.calls[0]);

    EXPECT_TRUE(json::queryItems(PhoneCallsQuery{}).empty());
    PhoneCallsQuery onlyLimit;
    onlyLimit.limit = 25;
    // Unset members produce no item, and the number becomes the text "25". The extra parentheses
    // keep the commas inside the braces from being taken as macro argument separators.
    EXPECT_EQ(json::queryItems(onlyLimit), (json::QueryItems{{"limit", "25"}}));
    // Values are given by position: filter, search text, cursor, limit. The items come out ordered
    // by key, from `cursor` to `q`, and the space in "a b" is still a plain space at this stage.
    const PhoneCallsQuery all{PhoneCallsQuery::Filter::in, "a b", "n2", 5};
    EXPECT_EQ(json::queryItems(all),
              (json::QueryItems{{"cursor", "n2"}, {"filter", "in"}, {"limit", "5"}, {"q", "a b"}}));
    // Pins the number of known filters; a new one needs a higher count here.
    EXPECT_EQ(PhoneCallsQuery::Filter::known.size(), 6U);
}

} // namespace
} // namespace tandro

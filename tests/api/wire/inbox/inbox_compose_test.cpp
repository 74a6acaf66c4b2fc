/*
 * Checks the JSON read and written for the inbox's people lists, its compose options and the
 * request that starts a conversation. Each test runs a table of texts through the codec, then
 * reads or builds a few values directly to look at enum words, query items or encoded bodies.
 * Answers fill absent optionals with null, while bodies and queries omit them, so the same gap has
 * a different expected text in each direction. Words outside an enum's known set are carried
 * through and answer false to isKnown.
 */
#include "api/wire/inbox/inbox_compose.hpp"
#include "api/wire/inbox/inbox_people.hpp"
#include "api/wire/inbox/inbox_start.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

TEST(InboxPeopleWire, Fixtures) {
    // The flags me and assignable have no default: leaving either out is an error, not false. A
    // person's email and phone are optional and come back as null. The people query can't be
    // empty, since q is required.
    check({
        same<InboxTeamResponse>(
            R"({"people":[{"userId":"u1","name":"Ann Lee","initials":"AL","role":"owner",)"
            R"("me":true}],"assignable":true})"),
        same<InboxTeamResponse>(R"({"people":[],"assignable":false})"),
        reads<InboxTeamResponse>(R"({"people":[]})", "error: assignable: missing"),
        reads<InboxTeamResponse>(R"({"people":[{"userId":"u","name":"n","initials":"i","role":"r"}],)"
                                 R"("assignable":true})",
                                 "error: people[0].me: missing"),

        same<InboxPeopleResponse>(R"({"people":[]})"),
        same<InboxPeopleResponse>(R"({"people":[{"kind":"customer","id":"c1","name":"Bea","email":"b@x",)"
                                  R"("phone":"+41"}]})"),
        reads<InboxPeopleResponse>(R"({"people":[{"kind":"supplier","id":"s1","name":"Sam"}]})",
                                   R"({"people":[{"kind":"supplier","id":"s1","name":"Sam","email":null,)"
                                   R"("phone":null}]})"),
        reads<InboxPeopleResponse>("{}", "error: people: missing"),
        reads<InboxPeopleResponse>(R"({"people":[{"kind":"customer","name":"Bea"}]})",
                                   "error: people[0].id: missing"),

        same<InboxPeopleQuery>(R"({"q":"be"})"),
        reads<InboxPeopleQuery>("{}", "error: q: missing"),
    });
    EXPECT_FALSE(read<InboxPeopleResponse>(R"({"people":[{"kind":"supplier","id":"s","name":"S"}]})")
                     .people[0]
                     .kind.isKnown());
    EXPECT_EQ(json::queryItems(InboxPeopleQuery{.q = "be"}), (json::QueryItems{{"q", "be"}}));
}

// One member without outer braces or commas; the fixtures place it last and add the closing brace
// themselves.
constexpr std::string_view kLimits = R"("limits":{"subject":78,"body":1600})";

TEST(InboxComposeWire, Fixtures) {
    // The lists channels and from must be present even when empty, unlike name, customerId,
    // threadId and noText. Types are strict: the text "78" isn't taken as an integer, nor 0 as
    // false. A compose query may name a customer, a thread or an address, or nothing at all.
    check({
        same<InboxComposeResponse>(
            R"({"name":"Bea","customerId":"c1","threadId":"t1","channels":[{"channel":"email","address":"b@x"},)"
            R"({"channel":"sms","address":"+41"}],"noText":{"reason":"no_consent","message":"Bea hasn’t said yes )"
            R"(to texts."},"from":[{"id":"f1","address":"hi@shop","tag":"Shop","kind":"shared","paused":false,)"
            R"("current":false},{"id":"f2","address":"ann@shop","tag":"Ann","kind":"person","paused":true,)"
            R"("current":true}],)" +
            std::string(kLimits) + "}"),
        // Absent optionals are written as null.
        reads<InboxComposeResponse>(
            R"({"channels":[],"from":[],)" + std::string(kLimits) + "}",
            R"({"name":null,"customerId":null,"threadId":null,"channels":[],"noText":null,)"
            R"("from":[],)" +
                std::string(kLimits) + "}"),
        reads<InboxComposeResponse>(R"({"channels":[],"from":[],"limits":{"subject":78}})",
                                    "error: limits.body: missing"),
        reads<InboxComposeResponse>(R"({"channels":[],"from":[],"limits":{"subject":"78","body":1}})",
                                    "error: limits.subject: expected integer"),
        reads<InboxComposeResponse>(R"({"channels":[{"channel":"email"}],"from":[],)" + std::string(kLimits) +
                                        "}",
                                    "error: channels[0].address: missing"),
        reads<InboxComposeResponse>(
            R"({"channels":[],"from":[{"id":"f","address":"a","tag":"t","kind":"person",)"
            R"("current":true}],)" +
                std::string(kLimits) + "}",
            "error: from[0].paused: missing"),
        reads<InboxComposeResponse>(
            R"({"channels":[],"from":[{"id":"f","address":"a","tag":"t","kind":"person",)"
            R"("paused":0,"current":true}],)" +
                std::string(kLimits) + "}",
            "error: from[0].paused: expected bool"),
        reads<InboxComposeResponse>(R"({"from":[],)" + std::string(kLimits) + "}",
                                    "error: channels: missing"),
        reads<InboxComposeResponse>(R"({"channels":[],)" + std::string(kLimits) + "}",
                                    "error: from: missing"),

        same<InboxComposeQuery>("{}"),
        same<InboxComposeQuery>(R"({"to":"+41791234567"})"),
        same<InboxComposeQuery>(R"({"customerId":"c1","threadId":"t1"})"),
    });
    const auto ways =
        read<InboxComposeResponse>(R"({"channels":[{"channel":"sms","address":"+41"}],"from":[],)"
                                   R"("noText":{"reason":"texts_off","message":"m"},)" +
                                   std::string(kLimits) + "}");
    // The word sms reads without error yet isn't known to this enum, whereas texts_off matches
    // textsOff: the wire word has an underscore where the C++ name uses camel case.
    EXPECT_FALSE(ways.channels[0].channel.isKnown());
    EXPECT_EQ(ways.noText->reason, InboxComposeResponse::NoText::Reason::textsOff);
    // One field of three is set in each call, giving one pair here and one key in the JSON below.
    EXPECT_EQ(json::queryItems(InboxComposeQuery{.customerId = "c1", .threadId = {}, .to = {}}),
              (json::QueryItems{{"customerId", "c1"}}));
    EXPECT_EQ(json::encode(InboxComposeQuery{.customerId = {}, .threadId = {}, .to = "b@x"}),
              R"({"to":"b@x"})");
}

// The last assertion ties a channel's hash to the hash of its wire word, so a hash built from
// something else, such as the enum's position, would fail here.
TEST(InboxStartWire, Fixtures) {
    // A body needs channel and body; the other seven fields are optional and may be given
    // together, as in the third case with customerId, threadId and to side by side. A null channel
    // counts as a wrong type, not as absent, so the two errors differ.
    check({
        same<InboxStartBody>(R"({"to":"+41791234567","channel":"text","body":"Your cake is ready."})"),
        same<InboxStartBody>(
            R"({"customerId":"c1","channel":"email","subject":"Your order","body":"Hi","from":"f2"})"),
        same<InboxStartBody>(
            R"({"customerId":"c1","threadId":"t1","to":"x","channel":"fax","subject":"s","body":"b",)"
            R"("later":"l","from":"f","remind":true})"),
        reads<InboxStartBody>(R"({"body":"b"})", "error: channel: missing"),
        reads<InboxStartBody>(R"({"channel":null,"body":"b"})", "error: channel: expected string"),
        reads<InboxStartBody>(R"({"channel":"text"})", "error: body: missing"),

        same<InboxStartResponse>(R"({"threadId":"t9","outcome":"queued","messageId":"m1","sendAfter":"s",)"
                                 R"("message":"Queued for 8am."})"),
        reads<InboxStartResponse>(R"({"threadId":"t9","outcome":"held","message":"m"})",
                                  R"({"threadId":"t9","outcome":"held","messageId":null,"sendAfter":null,)"
                                  R"("message":"m"})"),
        reads<InboxStartResponse>(R"({"outcome":"sent","message":"m"})", "error: threadId: missing"),
        reads<InboxStartResponse>(R"({"threadId":"t","outcome":null,"message":"m"})",
                                  "error: outcome: expected string"),
    });

    // An unfamiliar outcome doesn't fail the read, so a caller has to ask isKnown before relying
    // on it.
    const auto start = read<InboxStartResponse>(R"({"threadId":"t9","outcome":"held","message":"m"})");
    EXPECT_FALSE(start.outcome.isKnown());
    // The initialisers have to keep the declaration order of the members. Five of the nine are
    // empty and drop out, leaving threadId, to, channel and body in that same order.
    EXPECT_EQ(json::encode(InboxStartBody{.customerId = {},
                                          .threadId = "t1",
                                          .to = "+41",
                                          .channel = InboxStartBody::Channel::text,
                                          .subject = {},
                                          .body = "Hi",
                                          .later = {},
                                          .from = {},
                                          .remind = {}}),
              R"({"threadId":"t1","to":"+41","channel":"text","body":"Hi"})");
    // The sheet keys its channel picker by the channel.
    EXPECT_EQ(std::hash<InboxStartBody::Channel>{}(InboxStartBody::Channel::email),
              std::hash<std::string>{}("email"));
}

} // namespace
} // namespace tandro

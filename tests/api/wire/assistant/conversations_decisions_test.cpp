/*
 * Checks the JSON of the conversation list, of a single conversation and of the approve, deny and
 * undo calls, and then the keys built for those decisions. Fixture cases pair a received text with
 * the text written back or with the error expected. They share the action records of the fixtures
 * header, where a record as received and the same record as written differ by three null fields.
 * The key tests use no JSON: they fix the exact strings, including how the edit key follows the
 * clock.
 */
#include "api/wire/assistant/action_decisions.hpp"
#include "api/wire/assistant/conversations.hpp"
#include "api/wire/assistant/decision_keys.hpp"
#include "tests/api/wire/assistant/assistant_fixtures.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace tandro {
namespace {

using namespace wire_test;
using namespace assistant_fixtures;

// A conversation's title is always written, as null when absent, while a message's source and
// chips are left out when absent. Members the types don't have, such as pin and x, are dropped on
// writing.
TEST(ConversationsWire, Fixtures) {
    // The review card is of an unknown type, yet it comes back with its rating, so unknown cards
    // keep their content. In the case without tainted, withMember also removes the comma after the
    // member, so the JSON stays valid and the failure is the missing field, reported with its full
    // path through message, card and proposal.
    check({
        same<AssistantConversationsResponse>(R"({"conversations":[]})"),
        reads<AssistantConversationsResponse>("{}", "error: conversations: missing"),
        same<AssistantConversationsResponse>(
            R"({"conversations":[{"id":"c1","title":"Friday bookings","surface":"macos","lastAt":"2026-03-01T09:00:00Z"},)"
            R"({"id":"c2","title":null,"surface":"watchos","lastAt":"x"}]})"),
        // A missing title is written as null.
        reads<AssistantConversationsResponse>(
            R"({"conversations":[{"id":"c1","surface":"web","lastAt":"x","pin":1}]})",
            R"({"conversations":[{"id":"c1","title":null,"surface":"web","lastAt":"x"}]})"),
        reads<AssistantConversationsResponse>(
            R"({"conversations":[{"id":"c1","surface":null,"lastAt":"x"}]})",
            "error: conversations[0].surface: expected string"),
        reads<AssistantConversationsResponse>(
            R"({"conversations":[{"id":"c1","title":4,"surface":"ios","lastAt":"x"}]})",
            "error: conversations[0].title: expected string"),
        reads<AssistantConversationsResponse>(R"({"conversations":[{"id":"c1","surface":"ios"}]})",
                                              "error: conversations[0].lastAt: missing"),

        same<AssistantConversationResponse>(R"({"id":"c1","messages":[]})"),
        same<AssistantConversationResponse>(
            R"({"id":"c1","messages":[{"id":"m1","role":"user","text":"Move Ann?","cards":[],"createdAt":"c"},)"
            R"({"id":"m2","role":"assistant","text":"Here:","cards":[{"type":"proposal","proposal":)" +
            std::string(kFullAction) +
            R"(},{"rating":4,"type":"review"}],"createdAt":"c",)"
            R"("chips":[{"name":"n","label":"l"}]}]})"),
        reads<AssistantConversationResponse>(
            R"({"id":"c1","messages":[{"id":"m1","role":"user","text":"t","cards":[],"createdAt":"c","source":null,"x":1}]})",
            R"({"id":"c1","messages":[{"id":"m1","role":"user","text":"t","cards":[],"createdAt":"c"}]})"),
        reads<AssistantConversationResponse>(
            R"({"id":"c1","messages":[{"id":"m1","role":"user","text":"t","createdAt":"c"}]})",
            "error: messages[0].cards: missing"),
        reads<AssistantConversationResponse>(
            R"({"id":"c1","messages":[{"id":"m1","role":"assistant","text":"t","cards":[{"type":"proposal","proposal":)" +
                withMember(kBareAction, "tainted", "") + R"(}],"createdAt":"c"}]})",
            "error: messages[0].cards[0].proposal.tainted: missing"),
        reads<AssistantConversationResponse>(R"({"messages":[]})", "error: id: missing"),
    });
}

TEST(ConversationsWire, SurfacesAndTitles) {
    using Surface = AssistantConversationsResponse::Conversation::Surface;
    // Ends the test if the count differs, since index 3 below needs four entries.
    ASSERT_EQ(Surface::known.size(), 4U);
    EXPECT_EQ(Surface::known[3], Surface::macos);
    const auto list = read<AssistantConversationsResponse>(
        R"({"conversations":[{"id":"c1","surface":"watchos","lastAt":"x"},{"id":"c2","title":null,"surface":"web","lastAt":"x"}]})");
    // The surface watchos is read without error but is not in the known list, which is why the
    // list fixture above can carry it through unchanged.
    EXPECT_FALSE(list.conversations[0].surface.isKnown());
    // The first title is absent and the second is null; both have to read as an empty optional, so
    // the two compare equal.
    EXPECT_EQ(list.conversations[0].title, list.conversations[1].title);
    EXPECT_FALSE(list.conversations[0].title.has_value());

    const auto one = read<AssistantConversationResponse>(
        R"({"id":"c1","messages":[{"id":"m1","role":"assistant","text":"t","cards":[{"type":"later"}],"createdAt":"c"}]})");
    EXPECT_TRUE(one.messages[0].cards[0].isUnknown());
    // An unknown card must also take part in equality, or a loss of its content on writing would
    // go unnoticed here.
    EXPECT_EQ(read<AssistantConversationResponse>(json::encode(one)), one);
}

// The deny and undo bodies have no fields, so reading accepts whatever JSON value these cases
// give, even null or [1], and writing gives {}. The approve body needs a hash string, but an empty
// one is accepted at this level.
TEST(ActionDecisionsWire, Fixtures) {
    // The written form of an approve answer. Reading kBareAction and writing it must give this
    // text, with result, resultRef and decidedAt added as null.
    const std::string answer = R"({"action":)" + std::string(kBareActionWritten) + "}";
    check({
        same<AssistantApproveBody>(R"({"hash":"h1"})"),
        same<AssistantApproveBody>(R"({"hash":""})"),
        reads<AssistantApproveBody>("{}", "error: hash: missing"),
        reads<AssistantApproveBody>(R"({"hash":null})", "error: hash: expected string"),
        same<AssistantDenyBody>("{}"),
        reads<AssistantDenyBody>("null", "{}"),
        reads<AssistantDenyBody>(R"({"reason":"no"})", "{}"),
        same<AssistantUndoBody>("{}"),
        reads<AssistantUndoBody>("[1]", "{}"),

        reads<AssistantApproveResponse>(R"({"action":)" + std::string(kBareAction) + "}", answer),
        same<AssistantDenyResponse>(answer),
        same<AssistantUndoResponse>(R"({"action":)" + std::string(kFullAction) + "}"),
        reads<AssistantApproveResponse>(R"({"action":)" + std::string(kBareAction) + R"(,"queue":3})",
                                        answer),
        same<AssistantApproveResponse>(R"({"action":)" +
                                       withMember(kBareActionWritten, "status", R"("status":"held")") + "}"),
        reads<AssistantApproveResponse>("{}", "error: action: missing"),
        reads<AssistantDenyResponse>(R"({"action":null})", "error: action: expected object"),
        reads<AssistantUndoResponse>(R"({"action":)" + withMember(kBareAction, "id", R"("id":7)") + "}",
                                     "error: action.id: expected string"),
    });
}

// These keys are made from a fixed prefix and the id alone. Adding a time or a counter would give
// a repeated attempt a different key.
TEST(ActionDecisionsWire, KeysAreTheSameOnEveryAttempt) {
    EXPECT_EQ(assistant_keys::approve("a1"), "approve-a1");
    EXPECT_EQ(assistant_keys::deny("a1"), "deny-a1");
    EXPECT_EQ(assistant_keys::undo("a1"), "undo-a1");
    EXPECT_EQ(assistant_keys::report("m9"), "report-m9");
    EXPECT_EQ(assistant_keys::approve("a1"), assistant_keys::approve("a1"));
}

// The edit key ends in the number of whole minutes since 1970, so calls within one minute share a
// key and the next minute gets a new one.
TEST(ActionDecisionsWire, EditKeyChangesWithTheMinute) {
    using namespace std::chrono;
    const WallTime minuteStart{sys_days{year{2026} / 3 / 1} + hours(9)};
    // For 09:00 UTC on 1 March 2026 this is 29539260, which makes the expected key
    // edit-a1-29539260.
    const std::int64_t minute = duration_cast<seconds>(minuteStart.time_since_epoch()).count() / 60;
    const std::string expected = "edit-a1-" + std::to_string(minute);
    EXPECT_EQ(assistant_keys::editLink("a1", minuteStart), expected);
    // The last nanosecond before the next minute still gives the same key; 60 seconds after the
    // start the number is one higher.
    EXPECT_EQ(assistant_keys::editLink("a1", minuteStart + seconds(59) + nanoseconds(999'999'999)), expected);
    EXPECT_EQ(assistant_keys::editLink("a1", minuteStart + seconds(60)),
              "edit-a1-" + std::to_string(minute + 1));
    EXPECT_EQ(assistant_keys::editLink("a1", WallTime{}), "edit-a1-0");
    // Before 1970 the count is truncated toward zero.
    EXPECT_EQ(assistant_keys::editLink("a1", WallTime{} - seconds(59)), "edit-a1-0");
    // Here -61 / 60 gives -1, so the first dash is the separator and the second is the minus sign.
    // Rounding down would give -2, and -1 for the 59 seconds above.
    EXPECT_EQ(assistant_keys::editLink("a1", WallTime{} - seconds(61)), "edit-a1--1");
}

} // namespace
} // namespace tandro

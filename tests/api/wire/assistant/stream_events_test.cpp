/*
 * Checks how the assistant's server events are read and written, both for the stream opened by a
 * question and for the one used when re-attaching. One table of cases is built once and run
 * against both event types, so the two cannot drift apart unnoticed. Further tests look at the
 * typed case chosen by the event tag, at the stored tag's part in equality, and at the card format
 * shared with the non-streamed answer. The last test covers the stream's query and the stop
 * request with its reply.
 */
#include "api/wire/assistant/ask_answer.hpp"
#include "api/wire/assistant/assistant_stream.hpp"
#include "api/wire/assistant/stream_events.hpp"
#include "core/json_value.hpp"
#include "tests/api/wire/assistant/assistant_fixtures.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;
using namespace assistant_fixtures;

/// An event object as the stream hands it over.
std::string event(std::string_view name, std::string_view data) {
    // The name gets quotes but the data is pasted as it stands, so data must already be JSON text;
    // a string payload has to bring its own quotes.
    return R"({"event":")" + std::string(name) + R"(","data":)" + std::string(data) + "}";
}

/// Every case, as the stream sends it and as it is written back.
std::vector<WireCase> eventCases(WireCase (*row)(std::string_view, std::string_view)) {
    // The event type under test is known only to row, which lets one table serve both streams.
    // This local same hides the wire_test template of that name and expects the text back
    // unchanged.
    auto same = [row](const std::string& text) { return row(text, text); };
    // Failure depends on where the surprise sits. An unlisted event tag or card type is kept as
    // raw JSON, and so is a card that is null or a plain string, but a listed tag with a missing
    // or mistyped member is an error under data. Tags match by exact case, so TEXT is not text.
    // For numbers, 1e400 exceeds a double and is "out of range", 1e30 in left is "expected
    // integer", and warn accepts 80.9. A reset ignores what its data holds, yet the key itself
    // must be there.
    return {
        same(event("asked", R"({"turnId":"t1","conversationId":"c1","questionId":"m1"})")),
        same(event("start", R"({"turnId":"t1","conversationId":"c1"})")),
        same(event("text", R"({"turnId":"t1","delta":"Two bookings"})")),
        same(event("text_end", R"({"turnId":"t1","interim":true})")),
        same(event("tools", R"({"turnId":"t1","chips":[{"name":"more","label":"Tell me more"}]})")),
        same(event("tools", R"({"turnId":"t1","chips":[]})")),
        same(event("card", R"({"turnId":"t1","card":{"type":"proposal","proposal":)" +
                               std::string(kFullAction) + "}}")),
        row(event("card",
                  R"({"turnId":"t1","card":{"type":"plan","action":)" + std::string(kBareAction) + "}}"),
            event("card", R"({"turnId":"t1","card":{"type":"plan","action":)" +
                              std::string(kBareActionWritten) + "}}")),
        same(event("card", R"({"turnId":"t1","card":{"at":2,"type":"poll"}})")),
        same(event("card", R"({"turnId":"t1","card":null})")),
        same(event("card", R"({"turnId":"t1","card":"person"})")),
        same(
            event("card",
                  R"({"turnId":"t1","card":{"type":"help","id":"h","title":"t","category":"c","url":"u"}})")),
        same(event("open", R"({"turnId":"t1","href":"/bookings","zone":"app"})")),
        same(event("open", R"({"turnId":"t1","href":"/x","zone":"store"})")),
        same(event("point", R"({"turnId":"t1","target":"save","label":"Save","href":"/s"})")),
        row(event("point", R"({"turnId":"t1","target":"save","label":"Save","href":null})"),
            event("point", R"({"turnId":"t1","target":"save","label":"Save"})")),
        same(event("notice", R"({"turnId":"t1","code":"slow","text":"Still looking"})")),
        // The allowance writes its absent optionals as null.
        row(event("allowance", R"({"usedShare":0.4})"),
            event("allowance", R"({"usedShare":0.4,"left":null,"warn":null})")),
        row(event("allowance", R"({"usedShare":0.4,"left":null})"),
            event("allowance", R"({"usedShare":0.4,"left":null,"warn":null})")),
        same(event("allowance", R"({"usedShare":1,"left":3,"warn":80.9})")),
        same(event("done", R"({"turnId":"t1","replyId":"m2"})")),
        same(event("error", R"({"turnId":"t1","code":"overloaded","message":"Try again"})")),
        // A reset takes any data and writes it as {}.
        same(event("reset", "{}")),
        row(event("reset", R"("")"), event("reset", "{}")),
        row(event("reset", "null"), event("reset", "{}")),
        row(event("reset", R"({"why":"edited"})"), event("reset", "{}")),
        row(R"({"event":"reset"})", "error: data: missing"),
        // A known tag with a bad payload fails the event (the stream skips it).
        row(event("text", R"({"turnId":"t1"})"), "error: data.delta: missing"),
        row(event("text", R"("not json")"), "error: data: expected object"),
        row(event("text_end", R"({"turnId":"t1","interim":"yes"})"), "error: data.interim: expected bool"),
        row(event("tools", R"({"turnId":"t1"})"), "error: data.chips: missing"),
        row(event("card", R"({"card":{"type":"person","question":"q","url":"u"}})"),
            "error: data.turnId: missing"),
        row(event("card", R"({"turnId":"t1"})"), "error: data.card: missing"),
        row(event("card", R"({"turnId":"t1","card":{"type":"proposal"}})"),
            "error: data.card.proposal: missing"),
        row(event("card", R"({"turnId":"t1","card":{"type":"proposal","proposal":)" +
                              withMember(kBareAction, "hash", "") + "}}"),
            "error: data.card.proposal.hash: missing"),
        row(event("allowance", R"({"left":3})"), "error: data.usedShare: missing"),
        row(event("allowance", R"({"usedShare":"0.4"})"), "error: data.usedShare: expected number"),
        row(event("allowance", R"({"usedShare":1e400})"), "error: data.usedShare: number out of range"),
        row(event("allowance", R"({"usedShare":0.4,"warn":1e400})"), "error: data.warn: number out of range"),
        row(event("allowance", R"({"usedShare":0.4,"left":1e30})"), "error: data.left: expected integer"),
        // Undeclared keys are dropped, beside "data" and inside it.
        row(R"({"event":"done","id":"41","data":{"turnId":"t1","replyId":"m2","ms":120}})",
            event("done", R"({"turnId":"t1","replyId":"m2"})")),
        // Anything else is held whole.
        same(R"({"data":{"turnId":"t1"},"event":"textEnd"})"),
        same(R"({"data":{"turnId":"t1"},"event":"TEXT"})"),
        same(R"({"data":"plain text","event":"message"})"),
        same(R"({"data":{},"event":3})"),
        same(R"({"data":{}})"),
        same("[1,2]"),
        same("null"),
    };
}

// The function pointer type of eventCases' parameter is what turns the reads template into a plain
// row builder for this event type.
TEST(StreamEventsWire, AskStreamFixtures) {
    check(eventCases(&reads<AssistantAskStreamEvent>));
}

// The re-attached stream reads and writes every event exactly as the ask stream does.
TEST(StreamEventsWire, AssistantStreamFixtures) {
    check(eventCases(&reads<AssistantStreamEvent>));
}

// The table compares text, so it cannot tell a typed case from one held raw that happens to print
// the same. This test asks for the case itself.
TEST(StreamEventsWire, CasesByTag) {
    using Event = AssistantAskStreamEvent;
    // Both streams choose the case from the same member, which the shared table depends on.
    EXPECT_EQ(Event::discriminator, "event");
    EXPECT_EQ(AssistantStreamEvent::discriminator, "event");

    const auto end = read<Event>(event("text_end", R"({"turnId":"t1","interim":true})"));
    // ASSERT, not EXPECT, so a wrong case ends the test before the pointer from as() is
    // dereferenced below.
    ASSERT_TRUE(end.is<Event::TextEnd>());
    EXPECT_TRUE(end.as<Event::TextEnd>()->data.interim);
    // The tag is stored in the case as text and not implied by the type; the equality test further
    // down builds on this.
    EXPECT_EQ(end.as<Event::TextEnd>()->event, "text_end");

    const auto error =
        read<AssistantStreamEvent>(event("error", R"({"turnId":"t1","code":"c","message":"m"})"));
    ASSERT_TRUE(error.is<AssistantStreamEvent::ErrorValue>());
    EXPECT_EQ(error.as<AssistantStreamEvent::ErrorValue>()->data.message, "m");

    const auto allowance = read<Event>(event("allowance", R"({"usedShare":0.4})"));
    ASSERT_TRUE(allowance.is<Event::Allowance>());
    // An exact comparison of doubles works because the parsed text and the literal are both the
    // double nearest to 0.4, with no arithmetic in between.
    EXPECT_EQ(allowance.as<Event::Allowance>()->data.usedShare, 0.4);
    EXPECT_FALSE(allowance.as<Event::Allowance>()->data.left.has_value());

    const auto open = read<Event>(event("open", R"({"turnId":"t1","href":"/x","zone":"store"})"));
    // An unlisted zone leaves the event a typed Open, so code that follows href must check the
    // zone separately.
    EXPECT_FALSE(open.as<Event::Open>()->data.zone.isKnown());
    EXPECT_EQ(Event::Open::DataValue::Zone::known[1], Event::Open::DataValue::Zone::website);

    // The capital P makes the card type unlisted. The outer event is still a typed Card and just
    // the inner card is unknown, so the two levels are decided independently.
    const auto card =
        read<Event>(event("card", R"({"turnId":"t1","card":{"type":"Person","question":"q","url":"u"}})"));
    ASSERT_TRUE(card.is<Event::Card>());
    EXPECT_TRUE(card.as<Event::Card>()->data.card.isUnknown());

    const std::string frame = R"({"event":"message","data":"plain text"})";
    const auto message = read<Event>(frame);
    ASSERT_TRUE(message.isUnknown());
    // Compares parsed values and not text, so the whole frame, tag included, must have been kept.
    EXPECT_EQ(*message.unknown(), JSONValue::parse(frame));
}

// Two events of the same case with identical data differ when their stored tags differ, and
// encoding writes the stored tag and not the one usual for the case. Code that builds an event by
// hand must therefore set the tag correctly itself.
TEST(StreamEventsWire, StoredTagTakesPartInEquality) {
    using Event = AssistantAskStreamEvent;
    Event::Asked asked{"asked", {"t1", "c1", "m1"}};
    Event::Asked renamed = asked;
    // Changes the copy's tag and leaves its payload alone, so the inequality below can come from
    // nothing else.
    renamed.event = "asked_again";
    EXPECT_NE(Event(asked), Event(renamed));
    EXPECT_EQ(json::encode(Event(renamed)),
              event("asked_again", R"({"turnId":"t1","conversationId":"c1","questionId":"m1"})"));
    // With the right tag, a hand-built event equals the one read back from its own JSON.
    EXPECT_EQ(Event(asked), read<Event>(json::encode(Event(asked))));
}

// Both streams and the non-streamed answer carry one card format.
TEST(StreamEventsWire, OneCardJsonInEveryCopy) {
    // The braced list needs elements of one type to be deduced, hence the explicit std::string
    // around the two plain literals. The last card has a type of "later" and nested values, to
    // cover a card held as raw JSON.
    for (const std::string& card :
         {R"({"type":"proposal","proposal":)" + std::string(kBareAction) + "}",
          R"({"type":"result","action":)" + std::string(kFullAction) + "}",
          std::string(R"({"type":"draft","kind":"summary","title":"T","body":"B"})"),
          std::string(R"({"a":[1,{"b":null}],"type":"later"})")}) {
        const auto ask =
            read<AssistantAskStreamEvent>(event("card", R"({"turnId":"t1","card":)" + card + "}"));
        const auto again =
            read<AssistantStreamEvent>(event("card", R"({"turnId":"t1","card":)" + card + "}"));
        const auto stored = read<AssistantAskResponse::Question::Card>(card);
        // These references point into ask and again, so both events must outlive them, which they
        // do within one pass of the loop.
        const auto& askCard = ask.as<AssistantAskStreamEvent::Card>()->data.card;
        const auto& againCard = again.as<AssistantStreamEvent::Card>()->data.card;
        EXPECT_EQ(askCard, stored);
        EXPECT_EQ(againCard, stored);
        // Encodings are compared with each other and not with the input text, because a bare
        // action is written back with members the input left out.
        EXPECT_EQ(json::encode(askCard), json::encode(stored));
        EXPECT_EQ(json::encode(ask), json::encode(again));
    }
}

TEST(AssistantStreamWire, QueryAndStop) {
    // A null turnId is dropped when the query is written, the same as an absent one. Nothing is
    // converted between types: 5 is not accepted as a conversationId, nor "true" as a bool.
    check({
        same<AssistantStreamQuery>(R"({"conversationId":"c1"})"),
        same<AssistantStreamQuery>(R"({"conversationId":"c1","turnId":"t9","lastEventId":"41"})"),
        reads<AssistantStreamQuery>(R"({"conversationId":"c1","turnId":null})", R"({"conversationId":"c1"})"),
        reads<AssistantStreamQuery>(R"({"turnId":"t9"})", "error: conversationId: missing"),
        reads<AssistantStreamQuery>(R"({"conversationId":5})", "error: conversationId: expected string"),
        same<AssistantStopBody>(R"({"turnId":"t1"})"),
        reads<AssistantStopBody>("{}", "error: turnId: missing"),
        reads<AssistantStopBody>(R"({"turnId":1})", "error: turnId: expected string"),
        same<AssistantStopResponse>(R"({"stopped":false})"),
        same<AssistantStopResponse>(R"({"stopped":true})"),
        reads<AssistantStopResponse>("{}", "error: stopped: missing"),
        reads<AssistantStopResponse>(R"({"stopped":"true"})", "error: stopped: expected bool"),
    });
    // Unset optionals yield no query item at all, not an item with an empty value.
    EXPECT_EQ(json::queryItems(AssistantStreamQuery{"c1", std::nullopt, std::nullopt}),
              (json::QueryItems{{"conversationId", "c1"}}));
    EXPECT_EQ(json::queryItems(AssistantStreamQuery{"c1", "t9", std::nullopt}),
              (json::QueryItems{{"conversationId", "c1"}, {"turnId", "t9"}}));
    // The initialiser gives turnId before lastEventId, but the expected items are listed by key
    // name, so lastEventId comes first.
    EXPECT_EQ(json::queryItems(AssistantStreamQuery{"c1", "t9", "41"}),
              (json::QueryItems{{"conversationId", "c1"}, {"lastEventId", "41"}, {"turnId", "t9"}}));
}

} // namespace
} // namespace tandro

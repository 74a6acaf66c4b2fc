/*
 * Pins how an assistant card picks its case from the "type" tag and how it is written back. A
 * listed tag commits the read to that case, and a bad payload is then an error; any other JSON,
 * even a bare number or null, is held whole as an unknown card. The table covers this as text, and
 * the later tests check the chosen case, the open string lists, repeated reading and equality.
 * Proposal, result and plan cards embed the action record, so they share its fixtures and its
 * rules for null.
 */
#include "api/wire/assistant/answer_card.hpp"
#include "core/json_value.hpp"
#include "tests/api/wire/assistant/assistant_fixtures.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;
using namespace assistant_fixtures;
using assistant_wire::Card;

// Has the optional pasted part filled in; the table also sends it as null, as an empty object and
// not at all.
constexpr std::string_view kAttachment =
    R"({"id":"f1","name":"menu.pdf","kind":"pdf","mime":"application/pdf","bytes":52311,"thumb":true,)"
    R"("pasted":{"chars":420}})";

TEST(AnswerCardWire, Fixtures) {
    // The bare action is read in this form but written in another, so the row that uses it expects
    // kBareActionWritten inside the card.
    const std::string proposal = card("proposal", R"("proposal":)" + std::string(kBareAction));
    // The payload key depends on the tag: a proposal card uses "proposal", while result and plan
    // use "action". A result card sent with "proposal" therefore fails with "action: missing".
    // Tags are matched by case, so "Proposal" isn't the listed tag and the card is held as it
    // came. The held objects list their keys in alphabetical order because that is how they are
    // written back, and other orders wouldn't return the same text.
    check({
        // Every kind, with its optionals absent: null kinds in the action record come back as null.
        reads<Card>(proposal, card("proposal", R"("proposal":)" + std::string(kBareActionWritten))),
        same<Card>(card("proposal", R"("proposal":)" + std::string(kFullAction))),
        same<Card>(card("result", R"("action":)" + std::string(kFullAction))),
        reads<Card>(card("plan", R"("action":)" + std::string(kBareAction)),
                    card("plan", R"("action":)" + std::string(kBareActionWritten))),
        same<Card>(card("draft", R"("kind":"enquiry_reply","title":"Reply to Ann","body":"Hi Ann")")),
        same<Card>(card("draft",
                        R"("kind":"summary","title":"T","to":"ann@example.com","subject":"S","body":"B",)"
                        R"("enquiryId":"q1","reviewId":"r1")")),
        same<Card>(card("handoff", R"("to":"site","url":"https://x","request":"A new page")")),
        same<Card>(card("handoff",
                        R"("to":"graphic","url":"u","request":"r","handoffId":"h1","status":"ready",)"
                        R"("resultTitle":"Poster")")),
        same<Card>(card("allowance", R"("plan":"free","resetsAt":"2026-04-01T00:00:00Z")")),
        same<Card>(card("attachment", R"("attachment":)" + std::string(kAttachment))),
        same<Card>(card("help", R"("id":"h1","title":"Refunds","category":"Sales","url":"u")")),
        same<Card>(
            card("help", R"("id":"h1","title":"Refunds","category":"Sales","url":"u","roles":["owner"])")),
        same<Card>(card("person", R"("question":"Who signs off?","url":"u")")),
        // Null optionals read as absent and are left out; undeclared keys are dropped.
        reads<Card>(card("draft", R"("kind":"tone_check","title":"T","to":null,"body":"B","extra":1)"),
                    card("draft", R"("kind":"tone_check","title":"T","body":"B")")),
        reads<Card>(card("help", R"("id":"h","title":"t","category":"c","url":"u","roles":null,"views":3)"),
                    card("help", R"("id":"h","title":"t","category":"c","url":"u")")),
        reads<Card>(card("attachment", R"("attachment":{"id":"f","name":"n","kind":"image","mime":"m",)"
                                       R"("bytes":1,"thumb":false,"pasted":null})"),
                    card("attachment", R"("attachment":{"id":"f","name":"n","kind":"image","mime":"m",)"
                                       R"("bytes":1,"thumb":false})")),
        // A known tag with a bad payload fails, never falling back.
        reads<Card>(R"({"type":"proposal"})", "error: proposal: missing"),
        reads<Card>(card("proposal", R"("proposal":)" + withMember(kBareAction, "hash", "")),
                    "error: proposal.hash: missing"),
        reads<Card>(card("result", R"("proposal":)" + std::string(kBareAction)), "error: action: missing"),
        reads<Card>(card("attachment", R"("attachment":{"id":"f","name":"n","kind":"pdf","mime":"m",)"
                                       R"("bytes":"12","thumb":true})"),
                    "error: attachment.bytes: expected integer"),
        reads<Card>(
            card("attachment", R"("attachment":{"id":"f","name":"n","kind":"pdf","mime":"m","bytes":1})"),
            "error: attachment.thumb: missing"),
        reads<Card>(card("attachment",
                         R"("attachment":{"id":"f","name":"n","kind":"pdf","mime":"m","bytes":1,)"
                         R"("thumb":true,"pasted":{}})"),
                    "error: attachment.pasted.chars: missing"),
        reads<Card>(card("allowance", R"("plan":7,"resetsAt":"r")"), "error: plan: expected string"),
        reads<Card>(card("person", R"("question":"q")"), "error: url: missing"),
        reads<Card>(card("handoff", R"("to":"site","url":"u","request":"r","status":1)"),
                    "error: status: expected string"),
        // Anything else is held whole and written back as it came (keys in order).
        same<Card>(R"({"proposal":{},"type":"Proposal"})"),
        same<Card>(R"({"rating":5,"type":"review","who":{"name":"Bo"}})"),
        same<Card>(R"({"title":"no tag"})"),
        same<Card>(R"({"title":"t","type":3})"),
        same<Card>(R"({"type":null})"),
        same<Card>(R"("proposal")"),
        same<Card>("[1,2]"),
        same<Card>("null"),
        same<Card>("12.5"),
    });
}

TEST(AnswerCardWire, CasesByTag) {
    EXPECT_EQ(Card::discriminator, "type");
    const auto person = read<Card>(card("person", R"("question":"q","url":"u")"));
    // Asserted before as is dereferenced, so a wrong case ends the test here with a clear failure.
    ASSERT_TRUE(person.is<Card::Person>());
    // The case struct keeps its tag as a field too, which lets the encoder's output carry it
    // again.
    EXPECT_EQ(person.as<Card::Person>()->type, "person");

    const auto draft = read<Card>(card("draft", R"("kind":"tone_check","title":"T","body":"B")"));
    ASSERT_TRUE(draft.is<Card::Draft>());
    // The tag alone decides the case. An unlisted kind inside a draft leaves it a draft, with the
    // kind's text kept as an open string.
    EXPECT_FALSE(draft.as<Card::Draft>()->kind.isKnown());
    EXPECT_FALSE(draft.as<Card::Draft>()->to.has_value());

    const auto proposal = read<Card>(card("proposal", R"("proposal":)" + std::string(kFullAction)));
    ASSERT_TRUE(proposal.is<Card::Proposal>());
    // The id belongs to kFullAction, which shows that the nested record was really decoded and not
    // just held as JSON.
    EXPECT_EQ(proposal.as<Card::Proposal>()->proposal.id, "a2");

    // Despite the variable's name this is an allowance card, where plan is a field. The tag "plan"
    // is a separate case that carries an action.
    const auto plan = read<Card>(card("allowance", R"("plan":"plus","resetsAt":"r")"));
    EXPECT_EQ(plan.as<Card::Allowance>()->plan, Card::Allowance::Plan::plus);
    EXPECT_EQ(
        (std::array{Card::Allowance::Plan::known[0].rawValue, Card::Allowance::Plan::known[1].rawValue}),
        (std::array<std::string_view, 2>{"free", "plus"}));
    // Builds the value directly from text, without a read: an unlisted plan can be made in code
    // too, and it reports itself as not known.
    EXPECT_FALSE(Card::Allowance::Plan("team").isKnown());

    // Four ways to miss the listed tags: wrong capital, a tag that isn't a string, null, and a
    // list. The first has a "proposal" member as well, which must not be enough to pick that case.
    for (std::string_view text : {R"({"type":"Proposal","proposal":{}})", R"({"type":3})", "null", "[]"}) {
        const auto held = read<Card>(text);
        ASSERT_TRUE(held.isUnknown()) << text;
        // The held value is compared with an independent parse of the same text, so nothing may be
        // lost or altered while it is held.
        EXPECT_EQ(*held.unknown(), JSONValue::parse(text)) << text;
    }
}

TEST(AnswerCardWire, OpenStringsInKnownOrder) {
    using Attachment = Card::Attachment::AttachmentType;
    // Sizes and chosen positions are pinned together. Index 5 is the last of 6 handoff targets, 3
    // the last of 4 statuses and 4 the last of 5 attachment kinds, so a reordered or extended list
    // fails here.
    EXPECT_EQ(Card::Draft::Kind::known.size(), 3U);
    EXPECT_EQ(Card::Draft::Kind::known[0].rawValue, "enquiry_reply");
    EXPECT_EQ(Card::Handoff::To::known.size(), 6U);
    EXPECT_EQ(Card::Handoff::To::known[5].rawValue, "bundle");
    EXPECT_EQ(Card::Handoff::Status::known.size(), 4U);
    EXPECT_EQ(Card::Handoff::Status::known[3].rawValue, "cancelled");
    EXPECT_EQ(Attachment::Kind::known.size(), 5U);
    EXPECT_EQ(Attachment::Kind::known[4].rawValue, "document");
}

// The Ask feature reads each card again from the JSON written here, so every field and the tag must be there.
TEST(AnswerCardWire, ReadWriteReadWithOptionalsAbsentAndPresent) {
    // The braced list of strings lives as long as the loop, so holding a reference to an element
    // is fine. Most cards come in pairs, without and with their optionals; the help card has an
    // empty roles list, which must stay distinct from an absent one.
    for (const std::string& text :
         {card("proposal", R"("proposal":)" + std::string(kBareAction)),
          card("proposal", R"("proposal":)" + std::string(kFullAction)),
          card("draft", R"("kind":"summary","title":"T","body":"B")"),
          card("draft", R"("kind":"summary","title":"T","to":"t","subject":"s","body":"B","enquiryId":"q",)"
                        R"("reviewId":"r")"),
          card("handoff", R"("to":"site","url":"u","request":"r")"),
          card("handoff", R"("to":"site","url":"u","request":"r","handoffId":"h","status":"open",)"
                          R"("resultTitle":"t")"),
          card("attachment",
               R"("attachment":{"id":"f","name":"n","kind":"text","mime":"m","bytes":0,"thumb":false})"),
          card("attachment", R"("attachment":)" + std::string(kAttachment)),
          card("help", R"("id":"h","title":"t","category":"c","url":"u","roles":[])")}) {
        const auto first = read<Card>(text);
        const std::string written = json::encode(first);
        // A field that the encoder dropped would come back empty and make the two cards unequal,
        // provided the input had filled it, which is why the filled variants are in the list.
        EXPECT_EQ(read<Card>(written), first) << text;
        // Looks at the tag through the plain JSON parser, independently of Card. It relies on each
        // text in the list being an object with a "type" member, so an untagged or non-object card
        // doesn't belong here.
        EXPECT_EQ(JSONValue::parse(written).ifObject()->at("type"),
                  JSONValue::parse(text).ifObject()->at("type"));
    }
}

TEST(AnswerCardWire, SameJsonInAnotherCaseIsNotEqual) {
    // The same full action goes into both cards, so the tag is the one thing that differs.
    const auto result = read<Card>(card("result", R"("action":)" + std::string(kFullAction)));
    const auto plan = read<Card>(card("plan", R"("action":)" + std::string(kFullAction)));
    EXPECT_NE(result, plan);
    const auto held = read<Card>(R"({"type":"later","action":{}})");
    // Held cards compare as parsed values, so spacing and key order don't count.
    EXPECT_EQ(held, read<Card>(R"({ "action" : {}, "type" : "later" })"));
    // An empty list is a different value from an empty object, though neither has any content.
    EXPECT_NE(held, read<Card>(R"({"type":"later","action":[]})"));
}

} // namespace
} // namespace tandro

/*
 * Checks the wire form of a whole inbox conversation and of the actions taken on it. Parts holds
 * the JSON pieces of one conversation, conversation joins them, and with applies a change to a
 * fresh full set, so an error case spells out just the piece it alters. The pair bare and bareOut
 * gives a short input and the longer text it turns into. Further assertions read values from the
 * same fixtures to look at enum words, equality and the state that an action's answer hands to the
 * conversation.
 */
#include "api/wire/inbox/inbox_actions.hpp"
#include "api/wire/inbox/inbox_conversation.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Spells out the null snoozedUntil and assignedTo, since a state without them would come back
// longer than it went in.
constexpr std::string_view kState = R"({"status":"open","place":"inbox","starred":false,"snoozedUntil":null,)"
                                    R"("unread":true,"needsReply":true,"assignedTo":null})";
constexpr std::string_view kTarget =
    R"({"threadId":"t1","channel":"text","to":"+41791234567","from":"+41445551212",)"
    R"("public":false,"blocked":{"reason":"texts_off","message":"Texts are off."},)"
    R"("quietHours":{"start":"21:00","end":"08:00"}})";
// Sets each field that kBareMessage leaves out. Times are held as text, so single letters do for
// sentAt and sendAfter.
constexpr std::string_view kMessage =
    R"({"id":"m1","threadId":"t1","channel":"google","direction":"in","kind":"review","body":"Lovely",)"
    R"("subject":"Review","status":"received","at":"2026-03-01T09:00:00Z","sentAt":"s","sendAfter":"a",)"
    R"("author":{"userId":"u1","name":"Ann"},"byTandro":false,"socialAuthor":"bea_bakes","rating":7,)"
    R"("order":{"id":"o1","number":"1042"},"attachments":[{"name":"a.jpg","type":"image/jpeg","size":1024,)"
    R"("url":"https://x","expiresAt":"e"}],"error":"e","seenBy":["Ann"]})";
// The direction and status are words the enums don't know, and at isn't a date; all three are
// accepted and returned as given.
constexpr std::string_view kBareMessage =
    R"({"id":"m2","threadId":"t1","channel":"sms","direction":"sideways","kind":"poke","body":"b",)"
    R"("status":"bounced","at":"not a date","byTandro":true,"attachments":[{"name":"n","type":"t","size":0}],)"
    R"("seenBy":[]})";
// Eight nulls at the top level and two inside the attachment mark what kBareMessage left out, each
// at its place in the field order.
constexpr std::string_view kBareMessageOut =
    R"({"id":"m2","threadId":"t1","channel":"sms","direction":"sideways","kind":"poke","body":"b","subject":null,)"
    R"("status":"bounced","at":"not a date","sentAt":null,"sendAfter":null,"author":null,"byTandro":true,)"
    R"("socialAuthor":null,"rating":null,"order":null,"attachments":[{"name":"n","type":"t","size":0,"url":null,)"
    R"("expiresAt":null}],"error":null,"seenBy":[]})";
// Answers m1, the id in kMessage, but that link isn't checked: the case with an empty message list
// keeps this draft and still reads.
constexpr std::string_view kDraft =
    R"({"id":"d1","threadId":"t1","body":"Thanks!","tandro":true,"editor":null,)"
    R"("held":false,"answersMessageId":"m1"})";
// Holds two unknown words, sms in reach and courier as delivery, next to the known partially_sent.
// The count of 3 agrees with the lines, 2 + 1.
constexpr std::string_view kAbout =
    R"({"customerId":"c1","name":"Bea","regular":true,"visits":6,"spent":{"amount":12000,"currency":"CHF"},)"
    R"("lastVisit":"2026-11-14T18:00:00.000Z","reach":[{"channel":"text","address":"+41"},{"channel":"sms",)"
    R"("address":"b@x"}],"orders":[{"id":"o1","number":"1042"}],"openOrder":{"id":"o2","number":"1043",)"
    R"("count":3,"lines":[{"name":"roses","qty":2},{"name":"card","qty":1}],"delivery":"courier",)"
    R"("fulfilment":"partially_sent"},"reviewsWaiting":[{"id":"r1","sendAfter":"s","channel":"email"}]})";
constexpr std::string_view kBareAbout =
    R"({"regular":false,"visits":0,"spent":{"amount":0,"currency":"CHF"},)"
    R"("reach":[],"orders":[],"reviewsWaiting":[]})";
constexpr std::string_view kBareAboutOut =
    R"({"customerId":null,"name":null,"regular":false,"visits":0,"spent":{"amount":0,"currency":"CHF"},)"
    R"("lastVisit":null,"reach":[],"orders":[],"openOrder":null,"reviewsWaiting":[]})";

// The defaults give a full conversation. The pieces differ in shape: state and about are plain
// values, targets and messages are the inside of an array, and customerId, draft and tail are
// whole members with their commas. A replacement must keep the shape of its piece, or the joined
// text is no longer JSON.
struct Parts {
    std::string customerId = R"("customerId":"c1",)";
    std::string state = std::string(kState);
    std::string targets = std::string(kTarget);
    std::string messages = std::string(kMessage);
    // Key and comma belong to the piece, which lets bare drop the draft with "" and bareOut write
    // it as null.
    std::string draft = R"("draft":)" + std::string(kDraft) + ",";
    std::string about = std::string(kAbout);
    std::string tail = R"(,"can":{"reply":true,"draft":true,"autoDraft":false},"live":{"cursor":"c1"})";
};

// The brackets around targets and messages are written here, so an empty piece gives [] and
// several entries need their own commas. The pieces follow the order in which the encoder writes
// the fields, which the unchanged round trip depends on.
std::string conversation(const Parts& p) {
    return R"({"key":"k1","name":"Bea",)" + p.customerId +
           R"("channels":["text","email"],"threadIds":["t1"],)"
           R"("replyThreadId":"t1","state":)" +
           p.state + R"(,"targets":[)" + p.targets + R"(],"messages":[)" + p.messages + R"(],"more":false,)" +
           p.draft + R"("about":)" + p.about + p.tail + "}";
}

Parts bare() {
    Parts p;
    p.customerId = "";
    p.targets = R"({"threadId":"t1","channel":"email","public":true})";
    p.messages = std::string(kBareMessage);
    p.draft = "";
    p.about = std::string(kBareAbout);
    return p;
}

// Must be kept in step with bare: an optional field omitted there needs its null here, at the
// encoder's place for it. The default state and tail serve both, as they come back unchanged.
Parts bareOut() {
    Parts p;
    p.customerId = R"("customerId":null,)";
    p.targets =
        R"({"threadId":"t1","channel":"email","to":null,"from":null,"public":true,"blocked":null,"quietHours":null})";
    p.messages = std::string(kBareMessageOut);
    p.draft = R"("draft":null,)";
    p.about = std::string(kBareAboutOut);
    return p;
}

// Each call starts from new default Parts, so one case can't affect the next. The callable has to
// take Parts by reference, or its edits are lost with the copy.
template <class F> std::string with(F change) {
    Parts p;
    change(p);
    return conversation(p);
}

TEST(InboxConversationWire, Fixtures) {
    check({
        same<InboxConversationResponse>(conversation(Parts{})),
        // Every absent optional, down to messages, targets and the customer facts, is written as null.
        reads<InboxConversationResponse>(conversation(bare()), conversation(bareOut())),
        same<InboxConversationResponse>(with([](Parts& p) {
            p.targets = "";
            p.messages = "";
        })),
        reads<InboxConversationResponse>(
            with([](Parts& p) { p.tail = R"(,"can":{"reply":true,"draft":true},"live":{"cursor":"c"})"; }),
            "error: can.autoDraft: missing"),
        reads<InboxConversationResponse>(
            with([](Parts& p) { p.tail = R"(,"can":{"reply":true,"draft":true,"autoDraft":true})"; }),
            "error: live: missing"),
        reads<InboxConversationResponse>(
            with([](Parts& p) {
                // An empty blocked object is present, so its reason is required. The null in the
                // next case counts as absent, and the missing public is what fails there.
                p.targets = R"({"threadId":"t","channel":"text","public":false,"blocked":{}})";
            }),
            "error: targets[0].blocked.reason: missing"),
        reads<InboxConversationResponse>(
            with([](Parts& p) { p.targets = R"({"threadId":"t","channel":"text","blocked":null})"; }),
            "error: targets[0].public: missing"),
        reads<InboxConversationResponse>(
            with([](Parts& p) {
                // The optional snoozedUntil and assignedTo are missing too, without being
                // reported.
                p.state = R"({"status":"open","place":"inbox","starred":false,"unread":true})";
            }),
            "error: state.needsReply: missing"),
        // Messages.
        reads<InboxConversationResponse>(with([](Parts& p) { p.messages = std::string(kMessage) + ",{}"; }),
                                         "error: messages[1].id: missing"),
        reads<InboxConversationResponse>(
            with([](Parts& p) {
                // Cuts 16 characters, the length of the searched member with its comma. If
                // kBareMessage changed and the text weren't found, find would return npos and
                // replace would throw std::out_of_range.
                p.messages = std::string(kBareMessage)
                                 .replace(std::string(kBareMessage).find(R"("byTandro":true,)"), 16, "");
            }),
            "error: messages[0].byTandro: missing"),
        reads<InboxConversationResponse>(
            with([](Parts& p) {
                // The leading comma goes this time, as seenBy is the last member: 1 for the comma,
                // 8 for the quoted key, 1 for the colon and 2 for the brackets make 12.
                p.messages = std::string(kBareMessage)
                                 .replace(std::string(kBareMessage).find(R"(,"seenBy":[])"), 12, "");
            }),
            "error: messages[0].seenBy: missing"),
        reads<InboxConversationResponse>(with([](Parts& p) {
                                             // Unknown keys are ignored, so renaming size to sized
                                             // has the same effect as removing it.
                                             p.messages =
                                                 std::string(kBareMessage)
                                                     .replace(std::string(kBareMessage).find(R"("size":0)"),
                                                              8, R"("sized":0)");
                                         }),
                                         "error: messages[0].attachments[0].size: missing"),
        reads<InboxConversationResponse>(
            with([](Parts& p) { p.messages = std::string(kBareMessage).replace(1, 0, R"("rating":"5",)"); }),
            "error: messages[0].rating: expected integer"),
        reads<InboxConversationResponse>(
            with([](Parts& p) {
                // Replacing zero characters at position 1 inserts right after the opening brace,
                // which is why the new member ends with a comma. kBareMessage has no author of its
                // own, so the key doesn't appear twice.
                p.messages = std::string(kBareMessage).replace(1, 0, R"("author":{"name":"A"},)");
            }),
            "error: messages[0].author.userId: missing"),
        // The customer facts.
        reads<InboxConversationResponse>(
            with([](Parts& p) {
                p.about = R"({"regular":false,"visits":0,"spent":{"amount":0,"currency":"C"}})";
            }),
            "error: about.reach: missing"),
        reads<InboxConversationResponse>(with([](Parts& p) {
                                             // Ten characters cover the key and its 0. A fraction
                                             // isn't rounded: 12.5 is refused where an integer is
                                             // expected.
                                             p.about =
                                                 std::string(kBareAbout)
                                                     .replace(std::string(kBareAbout).find(R"("amount":0)"),
                                                              10, R"("amount":12.5)");
                                         }),
                                         "error: about.spent.amount: expected integer"),
        reads<InboxConversationResponse>(with([](Parts& p) {
                                             p.about =
                                                 std::string(kBareAbout)
                                                     .replace(std::string(kBareAbout).find(R"("visits":0)"),
                                                              10, R"("visits":"6")");
                                         }),
                                         "error: about.visits: expected integer"),
        reads<InboxConversationResponse>(
            with([](Parts& p) {
                // An open order may be absent, but once present it has required fields; number is
                // the first one missing.
                p.about = std::string(kBareAbout).replace(1, 0, R"("openOrder":{"id":"o"},)");
            }),
            "error: about.openOrder.number: missing"),
        reads<InboxConversationResponse>(with([](Parts& p) { p.about = "null"; }),
                                         "error: about: expected object"),
    });
}

TEST(InboxConversationWire, ValuesAndRoundTrip) {
    const auto full = read<InboxConversationResponse>(conversation(Parts{}));
    EXPECT_EQ(full.targets[0].blocked->reason, InboxConversationResponse::Target::Blocked::Reason::textsOff);
    // The word public is a C++ keyword, so the member carries an underscore while the JSON key has
    // none.
    EXPECT_FALSE(full.targets[0].public_);
    const auto& message = full.messages[0];
    EXPECT_EQ(message.kind, InboxConversationResponse::Message::Kind::review);
    EXPECT_EQ(message.rating, 7);
    EXPECT_EQ(full.about.openOrder->fulfilment,
              InboxConversationResponse::About::OpenOrder::Fulfilment::partiallySent);
    EXPECT_FALSE(full.about.openOrder->delivery.isKnown());
    EXPECT_FALSE(full.about.reach[1].channel.isKnown());
    EXPECT_TRUE(full.draft->tandro);

    const auto odd = read<InboxConversationResponse>(conversation(bare()));
    EXPECT_FALSE(odd.messages[0].direction.isKnown());
    EXPECT_FALSE(odd.messages[0].status.isKnown());
    // Swaps the kind poke, found at its one place in kBareMessage, for a word the enum knows as
    // missedCall.
    const auto missed = read<InboxConversationResponse>(with([](Parts& p) {
        p.messages =
            std::string(kBareMessage).replace(std::string(kBareMessage).find("poke"), 4, "missed_call");
    }));
    EXPECT_EQ(missed.messages[0].kind, InboxConversationResponse::Message::Kind::missedCall);

    for (const auto& value : {full, odd}) {
        EXPECT_EQ(read<InboxConversationResponse>(json::encode(value)), value);
    }
    auto moved = full;
    moved.live.cursor = "c2";
    EXPECT_NE(moved, full);
    auto reordered = full;
    reordered.messages[0].attachments.push_back(reordered.messages[0].attachments[0]);
    // Without a new name the two attachments would be equal and swapping them would change
    // nothing; with a.jpg and b.jpg, order alone separates the values.
    reordered.messages[0].attachments[1].name = "b.jpg";
    auto reversed = reordered;
    std::swap(reversed.messages[0].attachments[0], reversed.messages[0].attachments[1]);
    EXPECT_NE(reordered, reversed);
}

TEST(InboxActionWire, FixturesAndTheStateCarriedOver) {
    const std::string unknownState =
        R"({"status":"archived","place":"vault","starred":true,"snoozedUntil":"s",)"
        R"("unread":false,"needsReply":false,"assignedTo":"u1"})";
    // The body omits what is unset, so a null until or assignee disappears, while the state in the
    // answer gains nulls for snoozedUntil and assignedTo. The state itself may not be null.
    check({
        same<InboxActionBody>(R"({"op":"read"})"),
        same<InboxActionBody>(R"({"op":"snooze","until":"2026-03-02T08:00:00.000Z"})"),
        same<InboxActionBody>(R"({"op":"assign","assignee":"u2"})"),
        same<InboxActionBody>(R"({"op":"archive"})"),
        reads<InboxActionBody>(R"({"op":"read","until":null,"assignee":null})", R"({"op":"read"})"),
        reads<InboxActionBody>(R"({"until":"x"})", "error: op: missing"),
        same<InboxActionResponse>(R"({"changed":1,"state":)" + unknownState + "}"),
        reads<InboxActionResponse>(
            R"({"changed":1,"state":{"status":"done","place":"inbox","starred":false,)"
            R"("unread":false,"needsReply":false}})",
            R"({"changed":1,"state":{"status":"done","place":"inbox","starred":false,)"
            R"("snoozedUntil":null,"unread":false,"needsReply":false,"assignedTo":null}})"),
        reads<InboxActionResponse>(R"({"state":)" + std::string(kState) + "}", "error: changed: missing"),
        reads<InboxActionResponse>(R"({"changed":1,"state":null})", "error: state: expected object"),
    });
    // Adding or removing a known op must change this number too.
    EXPECT_EQ(InboxActionBody::Op::known.size(), 14U);
    EXPECT_EQ(json::encode(InboxActionBody{.op = InboxActionBody::Op::done, .until = {}, .assignee = {}}),
              R"({"op":"done"})");

    // The conversation takes an action's state through its JSON, unknown values and all.
    const auto answer = read<InboxActionResponse>(R"({"changed":1,"state":)" + unknownState + "}");
    const auto state = json::convert<InboxConversationResponse::State>(answer.state);
    EXPECT_EQ(state, answer.state);
    // For a word outside the known set, rawValue still holds the text as it was read.
    EXPECT_EQ(state.status.rawValue, "archived");
    EXPECT_EQ(state.assignedTo, "u1");
}

} // namespace
} // namespace tandro

/*
 * Pins the JSON form of the inbox draft and reply messages: each table case gives a type, a text
 * to read, and either the text it writes back or the error it reports. Bare samples have their own
 * expected output, because the responses write absent optional members as null while the request
 * bodies leave them out. After its table, each test works on decoded values to check equality and
 * the link between types that share a shape, such as the reply and approve answers.
 */
#include "api/wire/inbox/inbox_conversation.hpp"
#include "api/wire/inbox/inbox_drafts.hpp"
#include "api/wire/inbox/inbox_reply.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Has an editor with a name and an answersMessageId, the parts that other samples leave out, so
// this text must come back unchanged.
constexpr std::string_view kDraft =
    R"({"id":"d1","threadId":"t1","body":"Thanks!","tandro":false,)"
    R"("editor":{"userId":"u1","name":"Ann"},"held":true,"answersMessageId":"m1"})";
constexpr std::string_view kBareDraft =
    R"({"id":"d2","threadId":"t1","body":"b","tandro":true,"held":false})";
// What kBareDraft turns into: editor and answersMessageId are absent from the input and appear
// here as null.
constexpr std::string_view kBareDraftOut =
    R"({"id":"d2","threadId":"t1","body":"b","tandro":true,"editor":null,)"
    R"("held":false,"answersMessageId":null})";

// The draft is pasted in as it is, so it must be a complete JSON value. Cases about an absent or
// null draft spell out the whole text instead.
std::string draftIn(std::string_view draft) {
    return R"({"draft":)" + std::string(draft) + "}";
}

TEST(InboxDraftsWire, Fixtures) {
    // Errors give the path down to the member, as in draft.editor.userId, and tell an absent
    // member (missing) from a wrong type (expected bool). The save answer accepts what the ask
    // answer refuses: an empty object becomes a null draft in one and is an error in the other. In
    // the approve body null counts as absent, so three nulls are written back as an empty object.
    check({
        same<InboxDraftAskResponse>(draftIn(kDraft)),
        reads<InboxDraftAskResponse>(draftIn(kBareDraft), draftIn(kBareDraftOut)),
        reads<InboxDraftAskResponse>(
            draftIn(R"({"id":"d","threadId":"t","body":"b","tandro":true,"held":false,)"
                    R"("editor":{"userId":"u"}})"),
            draftIn(R"({"id":"d","threadId":"t","body":"b","tandro":true,)"
                    R"("editor":{"userId":"u","name":null},"held":false,)"
                    R"("answersMessageId":null})")),
        reads<InboxDraftAskResponse>("{}", "error: draft: missing"),
        reads<InboxDraftAskResponse>(R"({"draft":null})", "error: draft: expected object"),
        reads<InboxDraftAskResponse>(
            draftIn(R"({"id":"d","threadId":"t","body":"b","tandro":1,"held":false})"),
            "error: draft.tandro: expected bool"),
        reads<InboxDraftAskResponse>(draftIn(R"({"id":"d","threadId":"t","body":"b","tandro":true})"),
                                     "error: draft.held: missing"),
        reads<InboxDraftAskResponse>(
            draftIn(R"({"id":"d","threadId":"t","body":"b","tandro":true,"held":false,)"
                    R"("editor":{"name":"A"}})"),
            "error: draft.editor.userId: missing"),
        same<InboxDraftSaveResponse>(draftIn(kDraft)),
        reads<InboxDraftSaveResponse>("{}", R"({"draft":null})"),
        same<InboxDraftSaveResponse>(R"({"draft":null})"),
        same<InboxDraftDiscardResponse>(R"({"discarded":false})"),
        reads<InboxDraftDiscardResponse>("{}", "error: discarded: missing"),

        same<InboxDraftAskBody>("{}"),
        same<InboxDraftAskBody>(R"({"replaceDraftId":"d1"})"),
        same<InboxDraftSaveBody>(R"({"body":"b"})"),
        same<InboxDraftSaveBody>(R"({"body":"b","takeOver":true})"),
        reads<InboxDraftSaveBody>(R"({"takeOver":true})", "error: body: missing"),
        same<InboxDraftApproveBody>("{}"),
        same<InboxDraftApproveBody>(R"({"body":"Edited","later":"l","done":true})"),
        reads<InboxDraftApproveBody>(R"({"body":null,"later":null,"done":null})", "{}"),
    });

    // Covers bodies built in code, where the table covers bodies read from text: members that were
    // never set must not be written, not even as null.
    EXPECT_EQ(json::encode(InboxDraftAskBody{}), "{}");
    EXPECT_EQ(json::encode(InboxDraftApproveBody{}), "{}");

    // An asked-for draft becomes the conversation's draft through its JSON, every field kept.
    for (std::string_view draft : {kDraft, kBareDraft}) {
        const auto asked = read<InboxDraftAskResponse>(draftIn(draft));
        const auto shown = json::convert<InboxConversationResponse::Draft>(asked.draft);
        EXPECT_EQ(shown, asked.draft) << draft;
    }
    // Equality must notice whether an editor is present. The two values differ in that alone: one
    // has no editor, the other has one without a name.
    const auto none = read<InboxDraftAskResponse>(draftIn(kBareDraft)).draft;
    auto namedNobody = none;
    namedNobody.editor = inbox::Member{.userId = "u", .name = {}};
    EXPECT_NE(none, namedNobody);
}

constexpr std::string_view kHeld =
    R"({"outcome":"held","messageId":"m9","sendAfter":"s","message":"Held for a look.",)"
    R"("guard":{"who":"customer","name":"Bea","preview":"Your card number is…"}})";

TEST(InboxReplyWire, Fixtures) {
    // The written form when a text gives just outcome and message. Both answer types must produce
    // it, and it is read again as an input further down.
    const std::string bareOut =
        R"({"outcome":"scheduled","messageId":null,"sendAfter":null,"message":"Later.",)"
        R"("guard":null})";
    // The guard is optional as a whole, but once present it needs who and preview. Its name may be
    // absent and then becomes null.
    check({
        same<InboxReplyResponse>(kHeld),
        reads<InboxReplyResponse>(R"({"outcome":"scheduled","message":"Later."})", bareOut),
        reads<InboxReplyResponse>(
            R"({"outcome":"held","message":"m","guard":{"who":"manager","preview":"p"}})",
            R"({"outcome":"held","messageId":null,"sendAfter":null,"message":"m",)"
            R"("guard":{"who":"manager","name":null,"preview":"p"}})"),
        reads<InboxReplyResponse>(R"({"outcome":"held","message":"m","guard":{}})",
                                  "error: guard.who: missing"),
        reads<InboxReplyResponse>(R"({"outcome":"held","message":"m","guard":{"who":"team"}})",
                                  "error: guard.preview: missing"),
        reads<InboxReplyResponse>(R"({"message":"m"})", "error: outcome: missing"),
        reads<InboxReplyResponse>(R"({"outcome":"sent","message":3})", "error: message: expected string"),
        same<InboxDraftApproveResponse>(kHeld),
        reads<InboxDraftApproveResponse>(R"({"outcome":"scheduled","message":"Later."})", bareOut),
        reads<InboxDraftApproveResponse>(R"({"outcome":"sent"})", "error: message: missing"),

        same<InboxReplyBody>(R"({"body":"Thanks!"})"),
        same<InboxReplyBody>(R"({"body":"Thanks!","startedAt":"2026-01-05T14:03:09.120Z","force":true})"),
        same<InboxReplyBody>(R"({"body":"b","later":"l","done":false})"),
        reads<InboxReplyBody>(R"({"body":null})", "error: body: expected string"),
        reads<InboxReplyBody>(R"({"body":"b","force":"true"})", "error: force: expected bool"),
    });

    // Designated initializers must follow the order in which the members are declared. The three
    // empty members leave no trace in the text.
    EXPECT_EQ(
        json::encode(InboxReplyBody{.body = "Hi", .later = {}, .done = {}, .startedAt = {}, .force = true}),
        R"({"body":"Hi","force":true})");
    // One text read as both types must give the same guard and the same written form, so a change
    // made to one type alone shows up here.
    const auto reply = read<InboxReplyResponse>(kHeld);
    const auto approve = read<InboxDraftApproveResponse>(kHeld);
    EXPECT_EQ(reply.outcome, InboxReplyResponse::Outcome::held);
    EXPECT_EQ(json::encode(reply), json::encode(approve));
    EXPECT_EQ(reply.guard, approve.guard);
    // The word scheduled is not a known outcome, yet it is read without an error and the table
    // shows it written back.
    EXPECT_FALSE(read<InboxReplyResponse>(bareOut).outcome.isKnown());
    // The copy keeps its guard and changes just the name inside, from Bea to an empty string, so
    // equality has to compare the guard's contents and not merely its presence.
    auto unnamed = reply;
    unnamed.guard->name = "";
    EXPECT_NE(unnamed, reply);
}

} // namespace
} // namespace tandro

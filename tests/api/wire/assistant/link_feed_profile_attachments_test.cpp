/*
 * Checks the JSON of web links, the activity feed, the assistant's per-user settings and
 * attachment uploads, along with the query items made from the query types. The types treat absent
 * optionals in two ways, and the fixtures pin down which applies: feed items and the settings
 * answer write them as null, while query types, the settings change and the attachment leave them
 * out. Required fields that are missing or of the wrong type must give an error with the path to
 * the field. The last test also reads a written upload answer as plain JSON, without its typed
 * form.
 */
#include "api/wire/assistant/assistant_me.hpp"
#include "api/wire/assistant/attachments.hpp"
#include "api/wire/assistant/web_link_feed.hpp"
#include "core/json_value.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// The written form of a feed item received with only id, at, summary and what: the other nine
// fields all appear as null, in this order. Changing the order or leaving out a null breaks the
// exact text comparison.
constexpr std::string_view kBareItemWritten =
    R"({"id":"e1","at":"2026-03-01T09:00:00Z","summary":"Sent an invoice","what":"invoice.create","by":null,)"
    R"("askedBy":null,"approvedBy":null,"actionId":null,"conversationId":null,"status":null,"tier":null,)"
    R"("undoUntil":null,"href":null})";

// The web link body has no fields, so even the JSON string "x" reads as an empty body. The feed
// answer writes next as null at the end of the list, and a before of null in the query reads as
// absent.
TEST(WebLinkFeedWire, Fixtures) {
    // The paused case swaps "status":null, which is 13 characters, for a status outside the known
    // list; it must come back as it was. A tier may be a fraction such as 1.5, but a number in
    // quotes is refused.
    check({
        same<AssistantWebLinkBody>("{}"),
        reads<AssistantWebLinkBody>(R"("x")", "{}"),
        same<AssistantWebLinkResponse>(R"({"url":"https://app.example.com/e/a1","expiresAt":"x"})"),
        reads<AssistantWebLinkResponse>(R"({"url":"https://app.example.com/e/a1"})",
                                        "error: expiresAt: missing"),
        reads<AssistantWebLinkResponse>(R"({"url":null,"expiresAt":"x"})", "error: url: expected string"),

        same<AssistantFeedQuery>("{}"),
        same<AssistantFeedQuery>(R"({"before":"e9"})"),
        reads<AssistantFeedQuery>(R"({"before":null})", "{}"),

        // Every absent optional of the feed is written as null.
        reads<AssistantFeedResponse>(
            R"({"items":[{"id":"e1","at":"2026-03-01T09:00:00Z","summary":"Sent an invoice","what":"invoice.create"}]})",
            std::string(R"({"items":[)") + std::string(kBareItemWritten) + R"(],"next":null})"),
        same<AssistantFeedResponse>(
            R"({"items":[{"id":"e1","at":"a","summary":"s","what":"w","by":"assistant",)"
            R"("askedBy":"Ann","approvedBy":"Ann","actionId":"a1","conversationId":"c1",)"
            R"("status":"undone","tier":1.5,"undoUntil":"u","href":"/x"}],"next":"e0"})"),
        same<AssistantFeedResponse>(R"({"items":[],"next":null})"),
        reads<AssistantFeedResponse>(R"({"items":[]})", R"({"items":[],"next":null})"),
        same<AssistantFeedResponse>(
            std::string(R"({"items":[)") +
            std::string(kBareItemWritten)
                .replace(kBareItemWritten.find(R"("status":null)"), 13, R"("status":"paused")") +
            R"(],"next":null})"),
        reads<AssistantFeedResponse>(R"({"next":"e0"})", "error: items: missing"),
        reads<AssistantFeedResponse>(R"({"items":[{"id":"e1","at":"a","summary":"s"}]})",
                                     "error: items[0].what: missing"),
        reads<AssistantFeedResponse>(
            R"({"items":[{"id":"e1","at":"a","summary":"s","what":"w","tier":"2"}]})",
            "error: items[0].tier: expected number"),
    });
}

TEST(WebLinkFeedWire, QueryItems) {
    // An absent optional gives no query item at all, not an item with an empty value.
    EXPECT_TRUE(json::queryItems(AssistantFeedQuery{std::nullopt}).empty());
    EXPECT_EQ(json::queryItems(AssistantFeedQuery{"e9"}), (json::QueryItems{{"before", "e9"}}));
    using Status = AssistantFeedResponse::Item::Status;
    // The size is asserted first because index 6 below would otherwise reach past a shorter list.
    ASSERT_EQ(Status::known.size(), 9U);
    EXPECT_EQ(Status::known[6].rawValue, "cancelled");
    EXPECT_FALSE(Status("paused").isKnown());
}

// The answer and the change body differ on purpose: the answer needs all four flags and writes
// absent times as null, while every field of the change body is optional and is written only when
// set.
TEST(AssistantMeWire, Fixtures) {
    constexpr std::string_view kMe =
        R"({"noticeSeen":true,"noticeAt":"2026-02-01T10:00:00Z","voiceNoticeSeen":false,"voiceNoticeAt":null,)"
        R"("answersOnly":false,"readPage":true})";
    // In a change, false is a value and is sent, while null reads as not set and disappears. No
    // other type is converted to a bool: neither "yes" nor 0 is accepted. When noticeAt is 5 the
    // error names noticeAt, although later required fields are missing too, so the first failing
    // field is the one reported.
    check({
        same<AssistantMeResponse>(R"({"me":)" + std::string(kMe) + "}"),
        reads<AssistantMeResponse>(
            R"({"me":{"noticeSeen":false,"voiceNoticeSeen":false,"answersOnly":true,"readPage":false}})",
            R"({"me":{"noticeSeen":false,"noticeAt":null,"voiceNoticeSeen":false,)"
            R"("voiceNoticeAt":null,"answersOnly":true,"readPage":false}})"),
        reads<AssistantMeResponse>(
            R"({"me":{"noticeSeen":false,"voiceNoticeSeen":false,"answersOnly":true}})",
            "error: me.readPage: missing"),
        reads<AssistantMeResponse>(R"({"me":{"noticeSeen":"yes"}})", "error: me.noticeSeen: expected bool"),
        reads<AssistantMeResponse>("{}", "error: me: missing"),
        same<AssistantMeSaveResponse>(R"({"me":)" + std::string(kMe) + "}"),
        reads<AssistantMeSaveResponse>(R"({"me":{"noticeSeen":true,"noticeAt":5}})",
                                       "error: me.noticeAt: expected string"),
        // A change sends only what it sets.
        same<AssistantMeSaveBody>("{}"),
        same<AssistantMeSaveBody>(R"({"answersOnly":false})"),
        same<AssistantMeSaveBody>(R"({"voiceNotice":true})"),
        same<AssistantMeSaveBody>(
            R"({"notice":true,"voiceNotice":false,"answersOnly":true,"readPage":false})"),
        reads<AssistantMeSaveBody>(R"({"readPage":null})", "{}"),
        reads<AssistantMeSaveBody>(R"({"readPage":0})", "error: readPage: expected bool"),
    });
    // Members are set by position: notice, voiceNotice, answersOnly, readPage. Only the third is
    // set, and its false must not be mistaken for absent.
    EXPECT_EQ(json::encode(AssistantMeSaveBody{std::nullopt, std::nullopt, false, std::nullopt}),
              R"({"answersOnly":false})");
}

// An upload answer with the optional pasted object present. The same text is used by the fixtures
// and by the read-back test below.
constexpr std::string_view kUpload =
    R"({"attachment":{"id":"f1","name":"menu.pdf","kind":"pdf","mime":"application/pdf","bytes":52311,)"
    R"("thumb":true,"pasted":{"chars":420}}})";

// The pasted object may be absent or null and is then left out, but once present it needs chars,
// so {} fails at attachment.pasted.chars. Zero bytes is a valid size, while "1" in quotes is not
// an integer. In the query types pasted and thumb are strings, so thumb takes "1" and refuses the
// number 1.
TEST(AttachmentsWire, Fixtures) {
    check({
        same<AssistantAttachmentUploadResponse>(kUpload),
        same<AssistantAttachmentUploadResponse>(
            R"({"attachment":{"id":"f1","name":"a.key","kind":"slides","mime":"m","bytes":0,"thumb":false}})"),
        reads<AssistantAttachmentUploadResponse>(
            R"({"attachment":{"id":"f1","name":"n","kind":"pdf","mime":"m","bytes":1,"thumb":false,"pasted":null}})",
            R"({"attachment":{"id":"f1","name":"n","kind":"pdf","mime":"m","bytes":1,"thumb":false}})"),
        reads<AssistantAttachmentUploadResponse>("{}", "error: attachment: missing"),
        reads<AssistantAttachmentUploadResponse>(
            R"({"attachment":{"id":"f1","name":"n","kind":"pdf","mime":"m","bytes":1}})",
            "error: attachment.thumb: missing"),
        reads<AssistantAttachmentUploadResponse>(
            R"({"attachment":{"id":"f1","name":"n","kind":"pdf","mime":"m","bytes":"1","thumb":true}})",
            "error: attachment.bytes: expected integer"),
        reads<AssistantAttachmentUploadResponse>(
            R"({"attachment":{"id":"f1","name":"n","kind":"pdf","mime":"m","bytes":1,"thumb":true,"pasted":{}}})",
            "error: attachment.pasted.chars: missing"),
        reads<AssistantAttachmentUploadResponse>(
            R"({"attachment":{"id":"f1","name":"n","kind":"pdf","mime":"m","bytes":1,"thumb":"yes"}})",
            "error: attachment.thumb: expected bool"),

        same<AssistantAttachmentUploadQuery>(R"({"name":"menu.pdf"})"),
        same<AssistantAttachmentUploadQuery>(R"({"name":"n","conversationId":"c1","pasted":"1"})"),
        reads<AssistantAttachmentUploadQuery>(R"({"name":"n","conversationId":null})", R"({"name":"n"})"),
        reads<AssistantAttachmentUploadQuery>(R"({"conversationId":"c1"})", "error: name: missing"),
        same<AssistantAttachmentQuery>("{}"),
        same<AssistantAttachmentQuery>(R"({"thumb":"1"})"),
        reads<AssistantAttachmentQuery>(R"({"thumb":1})", "error: thumb: expected string"),
    });
}

TEST(AttachmentsWire, QueryItemsAndTheRecordReadBack) {
    EXPECT_EQ(json::queryItems(AssistantAttachmentUploadQuery{"menu.pdf", std::nullopt, std::nullopt}),
              (json::QueryItems{{"name", "menu.pdf"}}));
    // Setting conversationId adds one item, and the pasted member that stays absent adds none.
    EXPECT_EQ(json::queryItems(AssistantAttachmentUploadQuery{"menu.pdf", "c1", std::nullopt}),
              (json::QueryItems{{"conversationId", "c1"}, {"name", "menu.pdf"}}));
    // The enum constant n1 stands for the text "1", which is what must end up in the query.
    EXPECT_EQ(json::queryItems(AssistantAttachmentQuery{AssistantAttachmentQuery::Thumb::n1}),
              (json::QueryItems{{"thumb", "1"}}));
    // The text "1" is the only known value, so a second one would have to be added here as well.
    EXPECT_EQ(AssistantAttachmentUploadQuery::Pasted::known.size(), 1U);

    // The composer keeps the id and name it reads back from the written answer.
    for (std::string_view text :
         {kUpload,
          std::string_view(
              R"({"attachment":{"id":"f2","name":"n","kind":"text","mime":"m","bytes":3,"thumb":false}})")}) {
        const auto first = read<AssistantAttachmentUploadResponse>(text);
        const std::string written = json::encode(first);
        EXPECT_EQ(read<AssistantAttachmentUploadResponse>(written), first);
        // Held as a value, not a reference, because the parsed document itself is not kept beyond
        // this statement.
        const JSONValue attachment = JSONValue::parse(written).ifObject()->at("attachment");
        // Looks the fields up by their JSON names, so renaming id or name in the written form
        // fails here even if the typed read and write still agree with each other.
        EXPECT_EQ(attachment.ifObject()->string("id"), first.attachment.id);
        EXPECT_EQ(attachment.ifObject()->string("name"), first.attachment.name);
    }
    const auto odd = read<AssistantAttachmentUploadResponse>(
        R"({"attachment":{"id":"f1","name":"a.key","kind":"slides","mime":"m","bytes":0,"thumb":false}})");
    // The kind slides is not in the known list, yet the answer is read. A file of a kind this code
    // has no constant for therefore does not make the upload answer fail.
    EXPECT_FALSE(odd.attachment.kind.isKnown());
    EXPECT_EQ(AssistantAttachmentUploadResponse::Attachment::Kind::known[2].rawValue, "sheet");
}

} // namespace
} // namespace tandro

/*
 * Checks how a Proposal is read from an action record and what it offers: preview lines, whether
 * it concerns money, and whether it can be undone. The records are JSON from the shared action
 * helper, with single parts varied by each test. The last test covers AskCard::decode, which wraps
 * such records and other kinds of content into cards, and uses the card's id to tell which kind
 * came out.
 */
#include "TandroApp/ask/ask_card.hpp"
#include "TandroApp/ask/proposal.hpp"
#include "api/wire/assistant/action_record.hpp"
#include "base/time/iso8601.hpp"
#include "tests/TandroApp/ask/ask_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::ask_test;

namespace {

// Dereferences the result unchecked, so preview must be JSON that leaves the record readable.
Proposal withPreview(const std::string& preview, const std::string& kind = "booking.move") {
    return *Proposal::fromJSON(action("p", "pending", kind, preview));
}

TEST(Proposal, PreviewLinesPreferTheTextKeysThenFourSortedLines) {
    struct Row {
        std::string preview;
        std::vector<std::string> lines;
    };
    // body wins over summary, and an empty body counts as absent. Without a text key, the strings
    // and numbers are listed by sorted key, so customer_name comes before dueDate, while the
    // boolean and the array are left out. Six keys give only the first four lines.
    const std::vector<Row> rows = {
        {"{}", {}},
        {R"({"body":"Hi Priya","amount":1250})", {"Hi Priya"}},
        {R"({"summary":"S","body":"B"})", {"B"}},
        {R"({"body":"","amount":1250})", {"Amount: 1250"}},
        {R"({"dueDate":"Fri","customer_name":"Priya","paid":true,"lines":[]})",
         {"Customer name: Priya", "Due date: Fri"}},
        {R"({"amount":12.5})", {"Amount: 12.5"}},
        {R"({"amount":12.0})", {"Amount: 12"}},
        {R"({"amount":-3})", {"Amount: -3"}},
        {R"({"amount":0.00001})", {"Amount: 1e-05"}},
        {R"({"amount":1e30})", {"Amount: 1e+30"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6})", {"A: 1", "B: 2", "C: 3", "D: 4"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(withPreview(row.preview).previewLines(), row.lines) << row.preview;
}

TEST(Proposal, MoneyByKindOrByAnExactPreviewKey) {
    EXPECT_TRUE(withPreview("{}", "invoice.remind").isMoney());
    EXPECT_TRUE(withPreview("{}", "payment_link.send").isMoney());
    // The key's presence decides and not its value, so a total of 0 is still money. Keys must
    // match exactly: totals and amountDue do not count.
    EXPECT_TRUE(withPreview(R"({"total":0})").isMoney());
    EXPECT_FALSE(withPreview("{}", "invoices").isMoney());
    EXPECT_FALSE(withPreview(R"({"amountDue":1,"totals":2})").isMoney());
}

TEST(Proposal, UndoOnlyWhileDoneAndBeforeTheWindowCloses) {
    const auto ten = *iso8601::parse("2026-03-01T10:00:00Z");
    auto p = *Proposal::fromJSON(
        action("p", "done", "booking.move", "{}", R"("undoUntil":"2026-03-01T10:00:00Z")"));
    EXPECT_TRUE(p.canUndo(ten - std::chrono::seconds(1)));
    // The end is exclusive: one second before ten o'clock undo is offered, at ten it is not.
    EXPECT_FALSE(p.canUndo(ten));
    // The same instant written in other ways: 11:00 at +01:00 is 10:00 UTC.
    for (const char* until : {"2026-03-01T10:00:00.000Z", "2026-03-01T11:00:00+01:00"}) {
        p.undoUntil = until;
        EXPECT_TRUE(p.canUndo(ten - std::chrono::seconds(1))) << until;
    }
    // A space in place of the T, or no zone, makes the time unreadable, and then undo is refused
    // even an hour ahead.
    for (const char* until : {"2026-03-01 10:00:00Z", "2026-03-01T10:00:00"}) {
        p.undoUntil = until;
        EXPECT_FALSE(p.canUndo(ten - std::chrono::hours(1))) << until;
    }
    // Restores a readable, open window so that only the status can be the reason for the refusal.
    p.undoUntil = "2026-03-01T10:00:00Z";
    p.status = "undone";
    EXPECT_FALSE(p.canUndo(ten - std::chrono::hours(1)));
}

TEST(Proposal, LabelsAndReadingFromTheWireRecord) {
    EXPECT_EQ(Proposal::label("dueDate"), "Due date");
    EXPECT_EQ(Proposal::label("customer_name"), "Customer name");
    EXPECT_EQ(Proposal::label(""), "");
    const auto record = json::decode<assistant_wire::ActionRecord>(
        action("p", "done", "booking.move", "{}", R"("steps":[{"status":"done","result":null,"ref":null}])"));
    const auto p = Proposal::from(record);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->status, "done");
    EXPECT_FALSE(p->result);
    EXPECT_EQ(p->expiresAt, "2026-03-02T09:00:00Z");
    std::string noTainted = action("p");
    // The removed text, quotes and comma included, is 16 characters long, so the rest stays valid
    // JSON and lacks just that one field. If the helper stopped writing the field in this form,
    // find would return npos and replace would throw.
    noTainted.replace(noTainted.find(R"("tainted":false,)"), 16, "");
    EXPECT_FALSE(Proposal::fromJSON(noTainted));
}

TEST(AskCardDecode, KeepsTheShownKindsDropsTheRestAndNamesUnknownTypes) {
    const std::string rec = action("p1");
    struct Row {
        std::string json;
        std::optional<std::string> id; // none: no card
    };
    // A known type with a required field missing gives no card, whereas an unknown type gives one
    // named "other-" plus the type. Types are case-sensitive, so "Proposal" is unknown. The record
    // must also sit under the right key: proposal for a proposal, action for a result. The draft's
    // hash is computed here because std::hash values differ between standard libraries.
    const std::vector<Row> rows = {
        {"[]", {}},
        {R"("proposal")", {}},
        {"{}", {}},
        {R"({"type":3})", {}},
        {R"({"type":""})", {}},
        {R"({"type":"proposal","proposal":)" + rec + "}", "p1"},
        {R"({"type":"proposal","action":)" + rec + "}", {}},
        {R"({"type":"result","action":)" + rec + "}", "p1"},
        {R"({"type":"plan","proposal":)" + rec + "}", {}},
        {R"({"type":"draft","kind":"summary","title":"T","body":"B"})",
         "draft-T-" + std::to_string(static_cast<std::int64_t>(std::hash<std::string>{}("B")))},
        {R"({"type":"draft","kind":"summary","title":"T"})", {}},
        {R"({"type":"handoff","to":"site","url":"https://u","request":"r","status":null})",
         "handoff-https://u"},
        {R"({"type":"handoff","to":"site","url":"https://u"})", {}},
        {R"({"type":"allowance","plan":"free","resetsAt":"2026-04-01"})", "allowance-2026-04-01"},
        {R"({"type":"allowance","plan":"free"})", {}},
        {R"({"type":"help","id":"h","title":"t","category":"c","url":"u"})", {}},
        {R"({"type":"person","question":"q","url":"u"})", {}},
        {R"({"type":"attachment"})", {}},
        {R"({"type":"chart"})", "other-chart"},
        {R"({"type":"Proposal"})", "other-Proposal"},
    };
    for (const auto& row : rows) {
        const auto card = AskCard::decode(JSONValue::parse(row.json));
        // Compares ids as optionals, so a row without an id also fails if a card does appear.
        EXPECT_EQ(card ? std::optional(card->id()) : std::nullopt, row.id) << row.json;
    }
    const auto draft =
        AskCard::decode(JSONValue::parse(R"({"type":"draft","kind":"summary","title":"T","body":"B"})"));
    // A draft may lack its to field and still be a card, unlike one without a body.
    EXPECT_FALSE(draft->as<AskCard::draft>().value.to);
    EXPECT_FALSE(draft->heldProposal());
}

} // namespace

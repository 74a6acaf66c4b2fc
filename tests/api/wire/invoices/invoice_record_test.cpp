/*
 * Checks how the invoice record, its create twin and the invoice list turn JSON text into typed
 * values and back. Most cases start from the fixture texts required() and full(), change a
 * fragment with replaced(), and compare the outcome with either the JSON written back or an error
 * line that gives the path and the reason. Absent optionals come in two kinds: one is written as
 * null, the other stays out. Status strings that the types don't know must survive the trip.
 * Expected JSON is compared as text, so key order matters.
 */
#include "api/wire/invoices/invoice_record.hpp"
#include "api/wire/invoices/invoices.hpp"
#include "tests/api/wire/invoices/invoice_fixtures.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

namespace tandro {
namespace {

using namespace wire_test;
using namespace invoice_fixtures;

/// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    // Only the first match is changed, so a fragment must be long enough to hit the intended
    // object first. `,"taxClass":"standard"` reaches lines[1], for instance, because lines[0]
    // holds zeroRated.
    const auto at = text.find(from);
    // Catches a fragment that has drifted from the fixture. Where the same replacement is made in
    // both input and expected text, as for the "cancelled" status, a miss in both would otherwise
    // still compare equal.
    EXPECT_NE(at, std::string::npos) << from;
    // std::string::replace throws std::out_of_range at npos, so a miss returns the text unchanged
    // and the remaining cases still run.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(InvoiceRecordWire, Fixtures) {
    // The qualification is needed: the new variable is already in scope in its own initializer and
    // hides the fixture function.
    const std::string full = invoice_fixtures::full();
    // Each error case breaks one thing, so the path in the message can be checked exactly, with
    // [n] for array elements. A required array has no default: leaving out `badges` is "missing",
    // while `payments` as null is "expected array". The optional `history` may be absent, but an
    // entry in it must carry `via` and `channels`.
    check({
        same<InvoiceResponse>(requiredWritten()),
        same<InvoiceResponse>(full),
        // The sixteen optionals of the second kind come back as null, the others stay out.
        reads<InvoiceResponse>(required(), requiredWritten()),
        reads<InvoiceResponse>(replaced(required(), R"("badges":[],)", ""), "error: badges: missing"),
        reads<InvoiceResponse>(replaced(required(), R"("installments":[],)", ""),
                               "error: installments: missing"),
        reads<InvoiceResponse>(replaced(required(), R"("payments":[],)", R"("payments":null,)"),
                               "error: payments: expected array"),
        reads<InvoiceResponse>(replaced(required(), R"(,"revise":true)", ""), "error: can.revise: missing"),
        reads<InvoiceResponse>(replaced(required(), R"("tone":"blue")", R"("tone":2)"),
                               "error: statusLabel.tone: expected string"),
        reads<InvoiceResponse>(replaced(full, R"("version":"v7")", R"("version":7)"),
                               "error: version: expected string"),
        reads<InvoiceResponse>(replaced(full, R"({"name":"Ann","email")", R"({"email")"),
                               "error: customer.name: missing"),
        reads<InvoiceResponse>(replaced(full, R"(,"taxClass":"standard")", ""),
                               "error: lines[1].taxClass: missing"),
        reads<InvoiceResponse>(replaced(full, R"(,"manual":true)", ""), "error: payments[0].manual: missing"),
        reads<InvoiceResponse>(replaced(full, R"("issuedAt":"t",)", ""),
                               "error: creditNotes[0].issuedAt: missing"),
        reads<InvoiceResponse>(replaced(full, R"(,"noteNumber":"CN-2")", ""),
                               "error: cancelled.noteNumber: missing"),
        reads<InvoiceResponse>(replaced(full, R"("via":"app",)", ""), "error: history[0].via: missing"),
        reads<InvoiceResponse>(replaced(full, R"("channels":["email","whatsapp"],)", ""),
                               "error: history[0].channels: missing"),
        reads<InvoiceResponse>(replaced(full, R"("by":{"name":"Bea"},"via")", R"("by":{},"via")"),
                               "error: history[0].by.name: missing"),
        reads<InvoiceResponse>(replaced(full, R"(,"waived":false)", ""),
                               "error: lateCharges[0].waived: missing"),
        reads<InvoiceResponse>(replaced(full, R"("status":"void",)", ""), "error: invoice.status: missing"),
        reads<InvoiceResponse>(replaced(full, R"(,"refundedAmount":0)", ""),
                               "error: payments[0].refundedAmount: missing"),
    });
}

TEST(InvoiceRecordWire, NestedOptionalsAndNulls) {
    const auto full = read<InvoiceResponse>(invoice_fixtures::full());
    // A line without the credited amounts, a tax line with only name and amount, a badge with only its key,
    // the estimate's invoice with a null number.
    const std::string written = json::encode(full);
    // Each fragment runs to its closing brace, so it also proves that no further key follows.
    // `{"name":"Other","amount":0}` would not be found if the absent keys of that tax line were
    // written as null.
    for (std::string_view part :
         {R"({"id":"l2","name":"Print","description":null,"qtyMilli":1000,"unitPrice":1000,"amount":1000,)"
          R"("unit":null,"taxClass":"standard"})",
          R"({"name":"Other","amount":0})", R"({"key":"plan"})",
          R"("invoice":{"id":"i9","number":null,"status":"void","dueDate":"d"}})"}) {
        EXPECT_NE(written.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(full.lines[0].taxClass, InvoiceResponse::Line::TaxClass::zeroRated);
    EXPECT_EQ(full.lateCharges->at(0).kind, InvoiceResponse::LateCharge::Kind::reminderFee);
    // The second channel is "whatsapp", which the type doesn't list; it is kept as an unknown
    // value rather than failing the read.
    EXPECT_FALSE(full.history->at(0).channels[1].isKnown());
    EXPECT_EQ(full.history->at(0).channel, InvoiceResponse::HistoryItem::Channel::email);
    EXPECT_EQ(full.invoice->status, InvoiceResponse::Invoice::Status::void_);

    // A history entry's `by`: null and absent read alike and both write null.
    const std::string entry = R"({"id":"h","kind":"k","at":"t","via":"system","channels":[]})";
    // The eight optionals that `entry` leaves out appear as null, each at its fixed place among
    // the other keys.
    const std::string entryWritten =
        R"({"id":"h","kind":"k","at":"t","by":null,"via":"system","channel":null,"channels":[],"to":null,)"
        R"("amount":null,"number":null,"creditNoteId":null,"receiptNo":null,"note":null})";
    std::string withHistory = requiredWritten();
    // Inserting before the last character puts the list inside the closing brace, as the final
    // key. The leading comma relies on the object having other keys already.
    withHistory.insert(withHistory.size() - 1, R"(,"history":[)" + entryWritten + "]");
    // `history` stands early in this input, right after `viewCount`, and is still expected at the
    // end: output order does not follow the input.
    EXPECT_EQ(outcome<InvoiceResponse>(
                  replaced(required(), R"("viewCount":0,)", R"("viewCount":0,"history":[)" + entry + "],")),
              withHistory);
    EXPECT_EQ(outcome<InvoiceResponse>(withHistory), withHistory);
    // Two payments that differ only in `manual` are not equal; the order of lines counts.
    auto other = full;
    other.payments[0].manual = false;
    EXPECT_NE(other, full);
    // Start again from the full record, so that the swap is the only difference. It shows only
    // because the two lines differ, in taxClass among others.
    other = full;
    std::swap(other.lines[0], other.lines[1]);
    EXPECT_NE(other, full);
}

TEST(InvoiceRecordWire, ReadWriteReadWithEveryOptionalAbsentOrPresent) {
    for (const std::string& input : {required(), invoice_fixtures::full()}) {
        const auto first = read<InvoiceResponse>(input);
        // Values are compared instead of texts, because required() gains null keys when written
        // and would not match its own input.
        EXPECT_EQ(read<InvoiceResponse>(json::encode(first)), first) << input;
    }
    // Null and absent read alike.
    EXPECT_EQ(read<InvoiceResponse>(required()), read<InvoiceResponse>(requiredWritten()));
    const auto bare = read<InvoiceResponse>(required());
    EXPECT_FALSE(bare.version.has_value());
    EXPECT_FALSE(bare.editToken.has_value());
    EXPECT_FALSE(bare.can.creditNote.has_value());
}

// Two pairs of constants share one raw string: draft and draft_ are both "draft", void_ and
// voidEstimate both "void". The status alone therefore can't tell which of a pair was meant.
TEST(InvoiceRecordWire, StatusKnowsTwelveValuesWithTwoRepeated) {
    using Status = InvoiceResponse::Status;
    EXPECT_EQ(Status::known.size(), 12U);
    const Status draft("draft");
    EXPECT_EQ(draft, Status::draft);
    EXPECT_EQ(draft, Status::draft_);
    EXPECT_EQ(Status(Status::void_), Status::voidEstimate);
    EXPECT_EQ(Status(Status::voidEstimate).rawValue, "void");
    for (std::string_view raw : {"draft", "void", "written_off", "expired"}) {
        EXPECT_TRUE(Status(raw).isKnown()) << raw;
    }
    // An unknown status is no error. It keeps its raw text, so "cancelled" is written back as it
    // came.
    EXPECT_FALSE(Status("cancelled").isKnown());
    EXPECT_EQ(outcome<InvoiceResponse>(replaced(required(), R"("status":"open")", R"("status":"cancelled")")),
              replaced(requiredWritten(), R"("status":"open")", R"("status":"cancelled")"));
    // The nested invoice has its own shorter status list of six, not the twelve of the record
    // around it.
    EXPECT_EQ(InvoiceResponse::Invoice::Status::known.size(), 6U);
    EXPECT_EQ(InvoicesResponse::Invoice::Status::known.size(), 12U);
}

TEST(InvoiceRecordWire, CreatedInvoiceIsTheSameRecord) {
    for (const std::string& input : {required(), invoice_fixtures::full()}) {
        EXPECT_EQ(json::encode(read<InvoiceCreateResponse>(input)),
                  json::encode(read<InvoiceResponse>(input)));
        EXPECT_EQ(json::convert<InvoiceCreateResponse>(read<InvoiceResponse>(input)),
                  read<InvoiceCreateResponse>(input));
    }
    EXPECT_EQ(outcome<InvoiceCreateResponse>(replaced(required(), R"("viewCount":0,)", "")),
              "error: viewCount: missing");
    // Checked at compile time: both records use one status type for the nested invoice, so its
    // values pass between them without conversion.
    static_assert(
        std::is_same_v<InvoiceCreateResponse::InvoiceType::Status, InvoiceResponse::Invoice::Status>);
}

TEST(InvoiceListWire, QueryAndAnswer) {
    const std::string item =
        R"({"id":"i1","kind":"invoice","number":"INV-1","status":"open","statusLabel":{"label":"Open",)"
        R"("tone":"blue"},"customerName":"Ann","issueDate":"d","dueDate":"d2","currency":"CHF","total":100,)"
        R"("balance":100,"overdueDays":0,"badges":[{"key":"k","n":1}],"paidAt":null,"nextInstalmentDue":null,)"
        R"("lastViewedAt":null,"validUntil":"v","invoiceNumber":"n"})";
    const std::string counts =
        R"("counts":{"all":3,"draft":1,"unpaid":1,"overdue":0,"paid":1,"cancelled":0})";
    // The remainder of the object after the list, hence the leading comma. "overdue" stands in it
    // twice, first inside counts, so a replaced() on that key would change the count.
    const std::string tail = "," + counts + R"(,"owed":100,"overdue":0,"currency":"CHF")";
    // Numbers are not taken from strings: a limit of "5" fails. In the answer, the error path
    // tells a key lost from a list item (invoices[0].badges) from one lost from the totals
    // (counts.paid).
    check({
        same<InvoicesQuery>("{}"),
        same<InvoicesQuery>(
            R"({"kind":"all","tab":"overdue","q":"ann","customerId":"c1","offset":0,"limit":50})"),
        reads<InvoicesQuery>(R"({"kind":null,"limit":"5"})", "error: limit: expected integer"),
        same<InvoicesResponse>(listOf("invoices", "", tail)),
        same<InvoicesResponse>(listOf("invoices", item, tail)),
        // Six absent optionals come back as null; validUntil and invoiceNumber stay out.
        reads<InvoicesResponse>(
            listOf(
                "invoices",
                R"({"id":"i2","kind":"estimate","status":"sent","statusLabel":{"label":"Sent","tone":"pink"},)"
                R"("issueDate":"d","currency":"CHF","total":1,"balance":1,"overdueDays":0,"badges":[]})",
                tail),
            listOf(
                "invoices",
                R"({"id":"i2","kind":"estimate","number":null,"status":"sent","statusLabel":{"label":"Sent",)"
                R"("tone":"pink"},"customerName":null,"issueDate":"d","dueDate":null,"currency":"CHF",)"
                R"("total":1,"balance":1,"overdueDays":0,"badges":[],"paidAt":null,"nextInstalmentDue":null,)"
                R"("lastViewedAt":null})",
                tail)),
        reads<InvoicesResponse>(R"({"invoices":[],"owed":0,"overdue":0,"currency":"CHF"})",
                                "error: counts: missing"),
        reads<InvoicesResponse>(
            listOf("invoices", replaced(item, R"("badges":[{"key":"k","n":1}],)", ""), tail),
            "error: invoices[0].badges: missing"),
        reads<InvoicesResponse>(listOf("invoices", "", replaced(tail, R"("paid":1,)", "")),
                                "error: counts.paid: missing"),
    });
    // Query items in key order, whatever the order of the fields.
    EXPECT_EQ(json::queryItems(InvoicesQuery{.kind = InvoicesQuery::Kind::invoice,
                                             .tab = InvoicesQuery::Tab::overdue,
                                             .q = {},
                                             .customerId = {},
                                             .offset = {},
                                             .limit = 50}),
              (json::QueryItems{{"kind", "invoice"}, {"limit", "50"}, {"tab", "overdue"}}));
    // An explicit `all` is still sent, and fields left empty produce no item. The expected list
    // stands in parentheses because the macro would otherwise split it at the commas inside the
    // braces.
    EXPECT_EQ(json::queryItems(InvoicesQuery{.kind = InvoicesQuery::Kind::all,
                                             .tab = {},
                                             .q = {},
                                             .customerId = "c1",
                                             .offset = {},
                                             .limit = {}}),
              (json::QueryItems{{"customerId", "c1"}, {"kind", "all"}}));
    EXPECT_TRUE(json::queryItems(InvoicesQuery{}).empty());
    const auto page = read<InvoicesResponse>(listOf("invoices", item, tail));
    EXPECT_EQ(read<InvoicesResponse>(json::encode(page)), page);
}

} // namespace
} // namespace tandro

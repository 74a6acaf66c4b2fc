/*
 * Checks the JSON of credit notes, their preview, the bodies and answers that create one or cancel
 * an invoice, and write-offs with their undo and late waiver. The creditNote() and preview()
 * helpers supply a long fixed text with the varying part pasted in, and the two note fixtures are
 * reused inside the action answers, so an edit to them reaches more than one test. Each test first
 * runs a table of texts with the expected output or error, then decodes a few values to check
 * equality, known words or variants.
 */
#include "api/wire/invoices/credit_actions.hpp"
#include "api/wire/invoices/credit_note.hpp"
#include "api/wire/invoices/credit_preview.hpp"
#include "api/wire/invoices/write_off.hpp"
#include "tests/api/wire/invoices/invoice_fixtures.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tandro {
namespace {

using namespace wire_test;

// Sends the whole 3000 back to one payment and leaves the other parts at zero. It is pasted in as
// the value of breakdown in notes and previews, while kChoice repeats the same members at its own
// top level.
constexpr std::string_view kBreakdown =
    R"({"reduce":0,"refunds":[{"paymentId":"pay1","amount":3000}],"outside":0,"toCredit":0,"kept":0})";

// The amounts agree: 3000 includes tax at 810 basis points, so the tax is 3000 * 810 / 10810 =
// 224.8, rounded to 225, and the net is 3000 - 225 = 2775. The tail comes after a comma and before
// the closing brace, so it must start with a member and end without a comma. With an empty tail
// the result is not valid JSON; that form serves just to find a position in the fixed part.
std::string creditNote(std::string_view tail) {
    return R"({"id":"cn1","kind":"credit","number":"CN-1","cancellation":false,"title":"Credit note",)"
           R"("issueDate":"2026-03-05","currency":"CHF","total":3000,"net":2775,"tax":225,)"
           R"("taxLines":[{"name":"VAT","rateBps":810,"amount":225}],)"
           R"("lines":[{"lineId":null,"name":"Goodwill","qtyMilli":1000,"unitPrice":3000,"amount":3000,"tax":225}],)" +
           std::string(tail) + "}";
}
// Serves both as an input that comes back unchanged and as the expected output of a shorter text,
// so it must stay exactly in the written form. Adding emailedTo, emailedAt or madeBy as null would
// break that, because the writer leaves them out when empty.
const std::string kNoteBare = creditNote(
    R"("reason":null,"note":null,"breakdown":{"reduce":3000,"refunds":[],"outside":0,"toCredit":0,"kept":0},)"
    R"("refunds":[],"invoice":{"id":"i1","number":null},"customerName":null,"shareUrl":"s","pdfUrl":"p",)"
    R"("createdAt":"t")");
// Gives values to the members that are null in the tail of kNoteBare and adds the ones that text
// lacks. The refund status reversed lies outside the known set, and a check below depends on it.
// The action tests embed this text in their answers.
const std::string kNoteFull = creditNote(
    R"("reason":"Too much","note":"n","breakdown":{"reduce":0,"refunds":[{"paymentId":"pay1","amount":3000}],)"
    R"("outside":0,"toCredit":0,"kept":0},"refunds":[{"paymentId":"pay1","method":"card","cardBrand":"visa",)"
    R"("cardLast4":"4242","amount":3000,"status":"reversed"}],"invoice":{"id":"i1","number":"INV-1"},)"
    R"("customerName":"Ann","shareUrl":"s","pdfUrl":"p","createdAt":"t","emailedTo":"a@b.ch","emailedAt":"t2",)"
    R"("madeBy":{"name":"Bea"})");

TEST(CreditNoteWire, RecordSendAndList) {
    // One problem is reported at a time: the last credit note error case lacks many members, and
    // cancellation is the one named. A null madeBy is dropped, but an empty object there is an
    // error, since it needs a name. In the send body, via may be an empty array but not null. The
    // list differs from the single record in one way that is easy to miss: an item writes an
    // absent emailedTo as null, the record leaves it out.
    check({
        same<CreditNoteResponse>(kNoteBare),
        same<CreditNoteResponse>(kNoteFull),
        // The three nulls of the record, the line's lineId and the invoice's number are written; the rest
        // stays out.
        reads<CreditNoteResponse>(
            creditNote(R"("breakdown":{"reduce":3000,"refunds":[],"outside":0,"toCredit":0,)"
                       R"("kept":0},"refunds":[],"invoice":{"id":"i1"},"shareUrl":"s",)"
                       R"("pdfUrl":"p","createdAt":"t","emailedTo":null,"madeBy":null)"),
            kNoteBare),
        reads<CreditNoteResponse>(
            creditNote(R"("breakdown":{"reduce":0,"refunds":[],"outside":0,"toCredit":0},)"
                       R"("refunds":[],"invoice":{"id":"i1"},"shareUrl":"s","pdfUrl":"p",)"
                       R"("createdAt":"t")"),
            "error: breakdown.kept: missing"),
        reads<CreditNoteResponse>(
            creditNote(R"("breakdown":)" + std::string(kBreakdown) +
                       R"(,"refunds":[],"invoice":{"number":"1"},"shareUrl":"s","pdfUrl":"p",)"
                       R"("createdAt":"t")"),
            "error: invoice.id: missing"),
        reads<CreditNoteResponse>(
            creditNote(R"("breakdown":)" + std::string(kBreakdown) +
                       R"(,"refunds":[],"invoice":{"id":"i"},"shareUrl":"s","pdfUrl":"p",)"
                       R"("createdAt":"t","madeBy":{})"),
            "error: madeBy.name: missing"),
        reads<CreditNoteResponse>(R"({"id":"cn1","kind":"credit","number":"CN-1","title":"t"})",
                                  "error: cancellation: missing"),

        same<CreditNoteSendBody>(R"({"via":[]})"),
        same<CreditNoteSendBody>(R"({"via":["email","fax"],"message":"Here it is"})"),
        reads<CreditNoteSendBody>(R"({"via":null})", "error: via: expected array"),
        reads<CreditNoteSendResponse>(R"({"id":"cn1","number":"CN-1","url":"u","emailed":true})",
                                      R"({"id":"cn1","number":"CN-1","url":"u","smsTo":null,"smsBody":null,)"
                                      R"("emailed":true})"),
        reads<CreditNoteSendResponse>(R"({"id":"cn1","url":"u","emailed":true})", "error: number: missing"),

        same<InvoiceCreditNotesResponse>(R"({"items":[]})"),
        reads<InvoiceCreditNotesResponse>(
            R"({"items":[{"id":"cn1","number":"CN-1","kind":"refund","total":1,"issuedAt":"t","issueDate":"d"}]})",
            R"({"items":[{"id":"cn1","number":"CN-1","kind":"refund","total":1,"issuedAt":"t","issueDate":"d",)"
            R"("reason":null,"reasonCode":null,"by":null,"emailedTo":null}]})"),
        same<InvoiceCreditNotesResponse>(
            R"({"items":[{"id":"cn1","number":"CN-1","kind":"cancel","total":1,"issuedAt":"t","issueDate":"d",)"
            R"("reason":"r","reasonCode":"duplicate","by":{"name":"Bea"},"emailedTo":"a@b.ch"}]})"),
        reads<InvoiceCreditNotesResponse>(R"({"items":null})", "error: items: expected array"),
        reads<InvoiceCreditNotesResponse>(
            R"({"items":[{"id":"cn1","number":"CN-1","kind":"credit","total":1.5,)"
            R"("issuedAt":"t","issueDate":"d"}]})",
            "error: items[0].total: expected integer"),
        reads<InvoiceCreditNotesResponse>(
            R"({"items":[{"id":"cn1","number":"CN-1","kind":"credit","total":1,)"
            R"("issuedAt":"t","issueDate":"d","by":{}}]})",
            "error: items[0].by.name: missing"),
    });
    const auto full = read<CreditNoteResponse>(kNoteFull);
    // The status reversed is kept as text and marked unknown, so a status without a constant does
    // not make the note unreadable.
    EXPECT_FALSE(full.refunds[0].status.isKnown());
    // This round trip compares values, so a member that equality covers but the writer loses would
    // show up.
    EXPECT_EQ(read<CreditNoteResponse>(json::encode(full)), full);
    // Guards the set of known words itself: adding or removing a refund status changes the count
    // and has to be repeated here.
    EXPECT_EQ(CreditNoteResponse::Refund::Status::known.size(), 4U);
    // The same round trip for the bare note: its nulls must read as empty members again, and the
    // members left out must stay empty.
    EXPECT_EQ(read<CreditNoteResponse>(kNoteBare),
              read<CreditNoteResponse>(json::encode(read<CreditNoteResponse>(kNoteBare))));
}

// One option of the preview, with the members of a breakdown placed flat beside choice, allowed
// and the resulting balance and status. Its reason is null, which is also what an option without a
// reason is expected to be written as.
constexpr std::string_view kChoice =
    R"({"reduce":0,"refunds":[{"paymentId":"pay1","amount":3000}],"outside":0,"toCredit":0,"kept":0,)"
    R"("choice":"refund","allowed":true,"reason":null,"creditNoteTotal":3000,"balanceAfter":0,"statusAfter":"paid"})";
// Holds cardBrand, cardLast4, paidOn and refundableUntil as null, so it doubles as the expected
// output for a payment given without those four. With 0 of the 10800 refunded, the whole 10800 is
// refundable.
constexpr std::string_view kPayment =
    R"({"paymentId":"pay1","method":"card","cardBrand":null,"cardLast4":null,"paidOn":null,"amount":10800,)"
    R"("refunded":0,"online":true,"refundableNow":10800,"processing":false,"refundableUntil":null,"pastLimit":false})";

// The nullables text is two pieces split by '|': the first goes in before breakdown and the second
// before summary. It must contain a '|'. Without one, find returns npos, substr(0, npos) yields
// the whole text and npos + 1 wraps to 0, so the members would appear twice. A piece that is not
// empty must end with a comma, and a lone '|' adds nothing.
std::string preview(std::string_view nullables, std::string_view choices = kChoice,
                    std::string_view payments = kPayment) {
    // The figures match those of creditNote(): 225 of the 3000 is tax, which leaves 2775, and
    // rateBps 810 is the same rate as the ratePct text 8.1. The 30.00 in the summary is the total
    // of 3000 counted in hundredths.
    return R"({"mode":"credit","invoiceId":"i1","invoiceNumber":"INV-1","currency":"CHF","lang":"de",)"
           R"("version":"v7","creditNote":{"number":"CN-2","title":"Credit note","total":3000,"net":2775,"tax":225,)"
           R"("pricesIncludeTax":true,"taxLines":[{"name":"VAT","rateBps":810,"ratePct":"8.1","amount":225}],)"
           R"("lines":[{"lineId":"l1","name":"Design","qtyMilli":500,"amount":3000,"tax":225}]},)"
           R"("equalsWholeInvoice":false,"canCancelInstead":true,"owed":0,"paid":10800,"moneyQuestion":true,)" +
           std::string(nullables).substr(0, std::string(nullables).find('|')) + R"("breakdown":)" +
           std::string(kBreakdown) + R"(,"choices":[)" + std::string(choices) + R"(],"payments":[)" +
           std::string(payments) + R"(],"balanceAfter":0,"statusAfter":"paid","notifyLocked":false,)" +
           std::string(nullables).substr(std::string(nullables).find('|') + 1) +
           R"("summary":"We give 30.00 back."})";
}
// Two members belong before breakdown and four before summary, hence the '|' between them.
// Together with the default choice and payment this gives a preview that comes back unchanged.
constexpr std::string_view kPreviewNulls =
    R"("defaultOutcome":null,"outcome":null,|"notifyLockedReason":null,"emailTo":null,"problem":null,)"
    R"("warning":null,)";

TEST(CreditPreviewWire, BodyAndAnswer) {
    // The body needs just its mode, but an outcome that is present needs a choice, and a line
    // needs its qtyMilli. The second full answer has two choices and an empty payments text, which
    // gives an empty array. For the missing summary, the text is cut at the comma before that
    // member and the object is closed again, so nothing else is lost and the error can name
    // summary alone.
    check({
        same<CreditPreviewBody>(R"({"mode":"credit"})"),
        same<CreditPreviewBody>(R"({"mode":"cancel","outcome":{"choice":"keep"}})"),
        same<CreditPreviewBody>(
            R"({"mode":"credit","amount":3000,"lines":[{"lineId":"l1","qtyMilli":500}],)"
            R"("outcome":{"choice":"refund_part","refundAmount":100},"notify":false,"lang":"fr"})"),
        reads<CreditPreviewBody>(R"({"amount":1})", "error: mode: missing"),
        reads<CreditPreviewBody>(R"({"mode":"credit","outcome":{"refundAmount":1}})",
                                 "error: outcome.choice: missing"),
        reads<CreditPreviewBody>(R"({"mode":"credit","lines":[{"lineId":"l1"}]})",
                                 "error: lines[0].qtyMilli: missing"),

        same<CreditPreviewResponse>(preview(kPreviewNulls)),
        same<CreditPreviewResponse>(
            preview(R"("defaultOutcome":"refund","outcome":"store_credit",|"notifyLockedReason":"ch_vat",)"
                    R"("emailTo":"a@b.ch","problem":"Too late","warning":"Careful",)",
                    std::string(kChoice) + "," + std::string(kChoice), "")),
        // Six absent nulls of the answer, and those of a choice, a payment and a line, come back as null.
        reads<CreditPreviewResponse>(
            preview("|",
                    R"({"reduce":0,"refunds":[],"outside":0,"toCredit":0,"kept":0,"choice":"keep",)"
                    R"("allowed":false,"creditNoteTotal":3000,"balanceAfter":0,"statusAfter":"cancelled"})",
                    R"({"paymentId":"pay1","method":"card","amount":10800,"refunded":0,"online":true,)"
                    R"("refundableNow":10800,"processing":false,"pastLimit":false})"),
            preview(kPreviewNulls,
                    R"({"reduce":0,"refunds":[],"outside":0,"toCredit":0,"kept":0,"choice":"keep",)"
                    R"("allowed":false,"reason":null,"creditNoteTotal":3000,"balanceAfter":0,)"
                    R"("statusAfter":"cancelled"})")),
        reads<CreditPreviewResponse>(
            preview(kPreviewNulls).substr(0, preview(kPreviewNulls).find(R"(,"summary")")) + "}",
            "error: summary: missing"),
        reads<CreditPreviewResponse>(
            preview(kPreviewNulls, "",
                    R"({"paymentId":"p","method":"m","amount":1,"refunded":0,"online":true,)"
                    R"("refundableNow":1,"processing":false})"),
            "error: payments[0].pastLimit: missing"),
        reads<CreditPreviewResponse>(preview(R"("defaultOutcome":null,"outcome":null,|"emailTo":3,)"),
                                     "error: emailTo: expected string"),
        reads<CreditPreviewResponse>(preview(kPreviewNulls,
                                             R"({"reduce":0,"refunds":[],"outside":0,"toCredit":0,)"
                                             R"("kept":0,"choice":"keep","creditNoteTotal":0,)"
                                             R"("balanceAfter":0,"statusAfter":"paid"})"),
                                     "error: choices[0].allowed: missing"),
    });
    // Decodes the same default preview as the table, so the values checked next come from the
    // fixed part of preview() and from kChoice.
    const auto answer = read<CreditPreviewResponse>(preview(kPreviewNulls));
    EXPECT_EQ(answer.version, "v7");
    EXPECT_EQ(answer.choices[0].choice, CreditPreviewResponse::Choice::ChoiceType::refund);
    EXPECT_EQ(answer.statusAfter, CreditPreviewResponse::StatusAfter::paid);
    EXPECT_EQ(read<CreditPreviewResponse>(json::encode(answer)), answer);
    // Nothing follows the '|', so the four members that belong before summary are absent
    // altogether, and reading accepts that.
    const auto odd = read<CreditPreviewResponse>(
        preview(R"("defaultOutcome":"refund","outcome":"store_credit",|)", kChoice, kPayment));
    // The word store_credit has no constant for this member. The arrow needs the optional to hold
    // a value, which it does because the text gives both outcomes; an unknown word is not the same
    // as an empty member.
    EXPECT_FALSE(odd.outcome->isKnown());
    EXPECT_TRUE(odd.defaultOutcome->isKnown());
    // The constant and its wire word are spelled differently, refundPart against refund_part, so
    // the text that goes out is checked on its own.
    EXPECT_EQ(CreditPreviewBody::Outcome::Choice(CreditPreviewBody::Outcome::Choice::refundPart).rawValue,
              "refund_part");
}

TEST(CreditActionsWire, BodiesCarryTheExpectedVersion) {
    // Both bodies require expectedVersion, and null does not stand in for it: an absent one is
    // missing, a null one is a wrong type. For the optional members null equals absent and is
    // dropped on writing, but an empty lines array is a value of its own and is kept. Types are
    // not converted: 1.5 and the text "5" are no integers, and "yes" is no bool.
    check({
        same<CreditNoteCreateBody>(R"({"reason":"duplicate","expectedVersion":"v7"})"),
        same<CreditNoteCreateBody>(
            R"({"amount":3000,"lines":[],"reason":"customer_declined","reasonText":"No",)"
            R"("outcome":{"choice":"refund_part"},"notify":false,"expectedVersion":"v7",)"
            R"("lang":"it"})"),
        reads<CreditNoteCreateBody>(R"({"amount":null,"lines":null,"reason":"other","reasonText":null,)"
                                    R"("outcome":null,"notify":null,"expectedVersion":"v7","lang":null})",
                                    R"({"reason":"other","expectedVersion":"v7"})"),
        reads<CreditNoteCreateBody>(R"({"reason":"other"})", "error: expectedVersion: missing"),
        reads<CreditNoteCreateBody>(R"({"reason":"other","expectedVersion":null})",
                                    "error: expectedVersion: expected string"),
        reads<CreditNoteCreateBody>(R"({"expectedVersion":"v"})", "error: reason: missing"),
        reads<CreditNoteCreateBody>(R"({"lines":[{"lineId":"l1","qtyMilli":1.5}],"reason":"other",)"
                                    R"("expectedVersion":"v"})",
                                    "error: lines[0].qtyMilli: expected integer"),
        reads<CreditNoteCreateBody>(R"({"lines":{},"reason":"other","expectedVersion":"v"})",
                                    "error: lines: expected array"),

        same<InvoiceCancelBody>(R"({"reason":"wrong_details","expectedVersion":"v7"})"),
        same<InvoiceCancelBody>(R"({"reason":"moved","reasonText":"t","outcome":{"choice":"credit",)"
                                R"("refundAmount":5},"notify":true,"expectedVersion":"v7","lang":"de"})"),
        reads<InvoiceCancelBody>(R"({"reason":"duplicate"})", "error: expectedVersion: missing"),
        reads<InvoiceCancelBody>(R"({"reason":"duplicate","expectedVersion":"v","notify":"yes"})",
                                 "error: notify: expected bool"),
        reads<InvoiceCancelBody>(
            R"({"reason":"duplicate","expectedVersion":"v","outcome":{"choice":"refund",)"
            R"("refundAmount":"5"}})",
            "error: outcome.refundAmount: expected integer"),
    });
    const auto body = read<CreditNoteCreateBody>(R"({"reason":"customer_declined","expectedVersion":"v7"})");
    // Reading must map the word customer_declined to the constant, although the two are spelled
    // differently.
    EXPECT_EQ(body.reason, CreditNoteCreateBody::Reason::customerDeclined);
    // The table sends moved through the cancel body unchanged. This shows that it passes as an
    // unknown word and not as a listed reason.
    EXPECT_FALSE(InvoiceCancelBody::Reason("moved").isKnown());
    // The doubled braces are needed because the fields sit in an aggregate inside
    // InvoiceCancelBody, yet the JSON comes out flat. Here notify is set to false and must be
    // written, since an optional that holds false is not empty. The unset reasonText, outcome and
    // lang leave no trace.
    EXPECT_EQ(json::encode(InvoiceCancelBody{{.reason = InvoiceCancelBody::Reason::duplicate,
                                              .reasonText = {},
                                              .outcome = {},
                                              .notify = false,
                                              .expectedVersion = "v7",
                                              .lang = {}}}),
              R"({"reason":"duplicate","notify":false,"expectedVersion":"v7"})");
}

TEST(CreditActionsWire, AnswersCarryTheCreditNoteAndTheInvoice) {
    const std::string invoice = invoice_fixtures::full();
    // Both parts are complete records pasted in whole, and the result is given to the create and
    // the cancel answer alike, so the two types must accept and write the same text.
    const std::string answer = R"({"creditNote":)" + kNoteFull + R"(,"invoice":)" + invoice +
                               R"(,"emailed":true,"refundFailed":false})";
    // The pair required() and requiredWritten() shows that an invoice inside an answer gets its
    // absent members filled in on writing. Errors in a nested record start with the outer name, as
    // in creditNote.lines[0].unitPrice. That case removes the 17 characters of ,"unitPrice":3000
    // from the line, including the leading comma, so the rest stays valid. The position is
    // measured on creditNote(""), which works because the tail comes after the lines.
    check({
        same<CreditNoteCreateResponse>(answer),
        same<InvoiceCancelResponse>(answer),
        reads<CreditNoteCreateResponse>(
            R"({"creditNote":)" + kNoteBare + R"(,"invoice":)" + invoice_fixtures::required() +
                R"(,"emailed":false,"refundFailed":true})",
            R"({"creditNote":)" + kNoteBare + R"(,"invoice":)" + invoice_fixtures::requiredWritten() +
                R"(,"emailed":false,"refundFailed":true})"),
        reads<CreditNoteCreateResponse>(R"({"creditNote":)" + kNoteFull + R"(,"invoice":)" + invoice +
                                            R"(,"emailed":true})",
                                        "error: refundFailed: missing"),
        reads<InvoiceCancelResponse>(R"({"creditNote":)" + kNoteFull + R"(,"invoice":)" + invoice +
                                         R"(,"emailed":null,"refundFailed":false})",
                                     "error: emailed: expected bool"),
        reads<InvoiceCancelResponse>(R"({"creditNote":)" + kNoteFull +
                                         R"(,"invoice":{"kind":"invoice"},)"
                                         R"("emailed":true,"refundFailed":false})",
                                     "error: invoice.id: missing"),
        reads<InvoiceCancelResponse>(
            R"({"creditNote":)" +
                creditNote(R"("breakdown":{"reduce":0,"refunds":[],"outside":0,)"
                           R"("toCredit":0,"kept":0},"refunds":[],"invoice":{"id":"i"},)"
                           R"("shareUrl":"s","pdfUrl":"p","createdAt":"t")")
                    .replace(creditNote("").find(R"(,"unitPrice":3000)"), 17, "") +
                R"(,"invoice":)" + invoice + R"(,"emailed":true,"refundFailed":false})",
            "error: creditNote.lines[0].unitPrice: missing"),
    });
    // The copies read exactly as their records.
    const auto created = read<CreditNoteCreateResponse>(answer);
    // The nested note and invoice are compared with the same texts read by the stand-alone types,
    // so a nested copy that reads a member differently is caught.
    EXPECT_EQ(created.creditNote, read<CreditNoteResponse>(kNoteFull));
    EXPECT_EQ(created.invoice, read<InvoiceResponse>(invoice));
    // Create and cancel were given the same text, so their credit notes have to be equal as well.
    EXPECT_EQ(read<InvoiceCancelResponse>(answer).creditNote, created.creditNote);
    EXPECT_EQ(read<CreditNoteCreateResponse>(json::encode(created)), created);
}

// The figures of the first write-off sample agree: a loss of 10000 that includes tax at 810 basis
// points holds 10000 * 810 / 10810 = 749.3, hence 749 as the tax amount and the tax total.
TEST(WriteOffWire, WriteOffUndoAndWaiver) {
    // This is the already written form, so cases can expect the invoice back unchanged. One undo
    // case starts from required() instead and must end up with this text.
    const std::string invoice = invoice_fixtures::requiredWritten();
    // The undo body reads no members: an object with expectedVersion, an array and null each
    // become an empty object. The undo answer drops the extra write-off members and keeps the
    // invoice, which must be an object. In the waiver, ids may be a string, an array, a number, a
    // bool, an object or null and is written back as it came, but it must be present. In the
    // write-off body an empty reason is kept and a null one is dropped; a null ratePct is left out
    // too.
    check({
        same<InvoiceWriteOffBody>("{}"),
        same<InvoiceWriteOffBody>(R"({"expectedVersion":"v7"})"),
        same<InvoiceWriteOffBody>(R"({"reason":""})"),
        reads<InvoiceWriteOffBody>(R"({"reason":null,"x":1})", "{}"),
        reads<InvoiceWriteOffBody>(R"({"reason":4})", "error: reason: expected string"),
        same<InvoiceWriteOffResponse>(
            R"({"loss":10000,"lateWaived":500,"taxInside":[{"name":"VAT","rateBps":810,)"
            R"("ratePct":"8.1","amount":749}],"taxTotal":749,"invoice":)" +
            invoice + "}"),
        reads<InvoiceWriteOffResponse>(R"({"loss":1,"lateWaived":0,"taxInside":[{"name":"VAT","rateBps":810,)"
                                       R"("ratePct":null,"amount":0}],"taxTotal":0,"invoice":)" +
                                           invoice + "}",
                                       R"({"loss":1,"lateWaived":0,"taxInside":[{"name":"VAT","rateBps":810,)"
                                       R"("amount":0}],"taxTotal":0,"invoice":)" +
                                           invoice + "}"),
        reads<InvoiceWriteOffResponse>(
            R"({"loss":1,"lateWaived":0,"taxInside":null,"taxTotal":0,"invoice":)" + invoice + "}",
            "error: taxInside: expected array"),
        reads<InvoiceWriteOffResponse>(R"({"loss":1,"lateWaived":0,"taxInside":[],"taxTotal":0})",
                                       "error: invoice: missing"),
        reads<InvoiceWriteOffResponse>(R"({"loss":1,"lateWaived":0,"taxInside":[{"name":"VAT","amount":0}],)"
                                       R"("taxTotal":0,"invoice":)" +
                                           invoice + "}",
                                       "error: taxInside[0].rateBps: missing"),
        reads<InvoiceWriteOffResponse>(
            R"({"loss":1.5,"lateWaived":0,"taxInside":[],"taxTotal":0,"invoice":)" + invoice + "}",
            "error: loss: expected integer"),
        reads<InvoiceWriteOffResponse>(
            R"({"loss":1,"lateWaived":0,"taxInside":[],"taxTotal":"0","invoice":)" + invoice + "}",
            "error: taxTotal: expected integer"),

        same<InvoiceWriteOffUndoBody>("{}"),
        reads<InvoiceWriteOffUndoBody>(R"({"expectedVersion":"v"})", "{}"),
        reads<InvoiceWriteOffUndoBody>("[]", "{}"),
        reads<InvoiceWriteOffUndoBody>("null", "{}"),
        same<InvoiceWriteOffUndoResponse>(R"({"invoice":)" + invoice + "}"),
        reads<InvoiceWriteOffUndoResponse>(
            R"({"loss":1,"lateWaived":0,"taxInside":[],"taxTotal":0,"invoice":)" +
                invoice_fixtures::required() + "}",
            R"({"invoice":)" + invoice + "}"),
        reads<InvoiceWriteOffUndoResponse>(R"({"invoice":null})", "error: invoice: expected object"),
        reads<InvoiceWriteOffUndoResponse>(R"({"invoice":[]})", "error: invoice: expected object"),
        reads<InvoiceWriteOffUndoResponse>("{}", "error: invoice: missing"),

        same<InvoiceWaiveLateBody>(R"({"ids":"lc1"})"),
        same<InvoiceWaiveLateBody>(R"({"ids":["lc1","lc2"],"expectedVersion":"v7"})"),
        same<InvoiceWaiveLateBody>(R"({"ids":[]})"),
        same<InvoiceWaiveLateBody>(R"({"ids":["lc1",2]})"),
        same<InvoiceWaiveLateBody>(R"({"ids":3})"),
        same<InvoiceWaiveLateBody>(R"({"ids":true})"),
        same<InvoiceWaiveLateBody>(R"({"ids":{"all":true}})"),
        same<InvoiceWaiveLateBody>(R"({"ids":null})"),
        reads<InvoiceWaiveLateBody>(R"({"ids":"lc1","expectedVersion":null})", R"({"ids":"lc1"})"),
        reads<InvoiceWaiveLateBody>(R"({"expectedVersion":"v7"})", "error: ids: missing"),
        reads<InvoiceWaiveLateBody>(R"({"ids":"lc1","expectedVersion":7})",
                                    "error: expectedVersion: expected string"),
        same<InvoiceWaiveLateResponse>(R"({"amount":500,"invoice":)" + invoice + "}"),
        reads<InvoiceWaiveLateResponse>(R"({"amount":"500","invoice":)" + invoice + "}",
                                        "error: amount: expected integer"),
        reads<InvoiceWaiveLateResponse>(R"({"amount":0.5,"invoice":)" + invoice + "}",
                                        "error: amount: expected integer"),
        reads<InvoiceWaiveLateResponse>(R"({"amount":null,"invoice":)" + invoice + "}",
                                        "error: amount: expected integer"),
        reads<InvoiceWaiveLateResponse>(R"({"amount":500})", "error: invoice: missing"),
    });
    using Ids = InvoiceWaiveLateBody::Ids;
    // A single string lands in Variant1 and an array of strings in Variant2. Other shapes are not
    // errors but count as unknown, so code that uses ids has to handle three situations.
    EXPECT_TRUE(read<InvoiceWaiveLateBody>(R"({"ids":"lc1"})").ids.is<Ids::Variant1>());
    const auto list = read<InvoiceWaiveLateBody>(R"({"ids":[],"expectedVersion":"v7"})");
    // Stops the test on failure, because the next line dereferences what as() returns for this
    // variant. An empty array still counts as a list here and not as unknown.
    ASSERT_TRUE(list.ids.is<Ids::Variant2>());
    EXPECT_TRUE(list.ids.as<Ids::Variant2>()->empty());
    // One element of the wrong type makes the whole array unknown; lc1 is not picked out of it.
    // The table shows that the mixed array is still written back in full.
    EXPECT_TRUE(read<InvoiceWaiveLateBody>(R"({"ids":["lc1",2]})").ids.isUnknown());
    // A null ids is present but unknown, unlike an absent one, which is refused with an error.
    ASSERT_TRUE(read<InvoiceWaiveLateBody>(R"({"ids":null})").ids.isUnknown());
    // A single id and a list holding just that id are different values, as they are different
    // texts on the wire. Code that wants to treat them alike has to do so itself.
    EXPECT_NE(read<InvoiceWaiveLateBody>(R"({"ids":"lc1"})"),
              read<InvoiceWaiveLateBody>(R"({"ids":["lc1"]})"));
    // Built from a std::string, the variant is written as a bare string and not as an array with
    // one element. The empty expectedVersion is left out.
    EXPECT_EQ(json::encode(InvoiceWaiveLateBody{.ids = Ids(std::string("lc1")), .expectedVersion = {}}),
              R"({"ids":"lc1"})");
    // An empty taxInside is a valid answer as long as the array is there; the table shows that
    // null is refused.
    const auto written =
        read<InvoiceWriteOffResponse>(R"({"loss":1,"lateWaived":0,"taxInside":[],"taxTotal":0,)"
                                      R"("invoice":)" +
                                      invoice + "}");
    // The invoice inside the write-off must equal the one read on its own from the same text.
    EXPECT_EQ(written.invoice, read<InvoiceResponse>(invoice));
    EXPECT_EQ(read<InvoiceWriteOffResponse>(json::encode(written)), written);
}

} // namespace
} // namespace tandro

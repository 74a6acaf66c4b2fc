/*
 * Checks the JSON form of the request and answer types for editing, previewing, delivering and
 * paying invoices. Each test hands `check` a list of cases: `same<T>` takes text that must come
 * back unchanged after being read and written again, while `reads<T>` pairs an input with either
 * the text it is written back as or the expected error. Because text is compared, key order and
 * the choice between a null and a left-out key are part of what is tested. Expectations after each
 * list cover what text alone cannot show, such as equality of read values and whether an enum
 * value is recognised.
 */
#include "api/wire/invoices/invoice_delivery.hpp"
#include "api/wire/invoices/invoice_edit.hpp"
#include "api/wire/invoices/invoice_preview.hpp"
#include "api/wire/invoices/record_payment.hpp"
#include "tests/api/wire/invoices/invoice_fixtures.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tandro {
namespace {

using namespace wire_test;

// A line item with its optional keys filled in, spliced into the create, update and preview
// bodies. The keys stand in the order they are written, since the round-trip cases compare text.
// The quantity is in thousandths, so 1500 is 1.5 units.
constexpr std::string_view kLine =
    R"({"id":"l1","productId":"p1","name":"Design","description":"Logo","qtyMilli":1500,"unitPrice":6000,)"
    R"("unit":"h","taxClass":"zero_rated"})";

// Create and update bodies share most keys but differ in what they demand: create fails without
// `lines`, while update accepts `{}` because every top-level key is optional there. Inside a line
// or a customer the required keys stay required in both, so a line without `unitPrice` is refused
// even though the list around it is well formed.
TEST(InvoiceEditWire, CreateAndUpdateBodies) {
    // A `std::string` copy is needed because the cases below join it to raw literals with `+`,
    // which a `string_view` does not support here.
    const std::string line(kLine);
    // Errors name the full path to the value, with list positions counted from zero, as in
    // `lines[0].unitPrice`. A null for the optional `note` counts as absent and vanishes on
    // writing, whereas a null for the required `lines` or `qtyMilli` is a type error. Numbers in
    // quotes are not converted, so `"30"` fails for `validDays`. An unlisted word such as the tax
    // class `luxury` is no error and is written back as it came.
    check({
        same<InvoiceCreateBody>(R"({"lines":[]})"),
        same<InvoiceCreateBody>(
            R"({"kind":"estimate","customerId":"c1","customer":{"name":"Ann","email":"a@b.ch",)"
            R"("phone":"1","company":"Ann AG"},"terms":"net30","issueDate":"d","language":"it",)"
            R"("lines":[)" +
            line +
            R"(,{"name":"Print","qtyMilli":1000,"unitPrice":1000}],"title":"t","note":"n",)"
            R"("validUntil":"v","validDays":30})"),
        same<InvoiceCreateBody>(R"({"customer":{"name":"Ann"},"lines":[]})"),
        reads<InvoiceCreateBody>(R"({"kind":"invoice","note":null,"lines":[]})",
                                 R"({"kind":"invoice","lines":[]})"),
        reads<InvoiceCreateBody>(R"({"kind":"invoice"})", "error: lines: missing"),
        reads<InvoiceCreateBody>(R"({"lines":null})", "error: lines: expected array"),
        reads<InvoiceCreateBody>(R"({"lines":[{"name":"n","qtyMilli":1}]})",
                                 "error: lines[0].unitPrice: missing"),
        reads<InvoiceCreateBody>(R"({"customer":{"email":"a"},"lines":[]})", "error: customer.name: missing"),
        reads<InvoiceCreateBody>(R"({"validDays":"30","lines":[]})", "error: validDays: expected integer"),

        same<InvoiceUpdateBody>("{}"),
        same<InvoiceUpdateBody>(R"({"lines":[]})"),
        same<InvoiceUpdateBody>(R"({"notify":false})"),
        same<InvoiceUpdateBody>(
            R"({"customerId":"c1","customer":{"name":"Ann"},"terms":"t","issueDate":"d",)"
            R"("language":"de","lines":[)" +
            line +
            R"(],"title":"t","note":"n","validUntil":"v","validDays":1,"editToken":"et-1",)"
            R"("change":"Fixed the price","notify":true})"),
        same<InvoiceUpdateBody>(R"({"lines":[{"name":"n","qtyMilli":1,"unitPrice":1,"taxClass":"luxury"}]})"),
        reads<InvoiceUpdateBody>(R"({"notify":"no"})", "error: notify: expected bool"),
        reads<InvoiceUpdateBody>(R"({"lines":[{"name":"n","qtyMilli":null,"unitPrice":1}]})",
                                 "error: lines[0].qtyMilli: expected integer"),
    });
    // An absent `notify` and an explicit false must remain different values, so the field cannot
    // be collapsed into a plain bool with a default.
    EXPECT_NE(read<InvoiceUpdateBody>("{}"), read<InvoiceUpdateBody>(R"({"notify":false})"));
    // Starts with every optional empty, so the text expected below contains just the two fields
    // that are set by hand.
    InvoiceUpdateBody body{};
    body.editToken = "et-1";
    // An engaged but empty list is not the same as no list: it must be written as `[]`, while an
    // unset one leaves the key out.
    body.lines = std::vector<InvoiceUpdateBody::Line>{};
    // `lines` comes first although `editToken` was assigned first, which shows that the type fixes
    // the key order, not the order of assignment.
    EXPECT_EQ(json::encode(body), R"({"lines":[],"editToken":"et-1"})");
    // The language `it` is read without an error but is not among the known values. Code that
    // switches on the language therefore has to handle an unknown one.
    EXPECT_FALSE(read<InvoiceCreateBody>(R"({"language":"it","lines":[]})").language->isKnown());
}

// The answer wraps a complete invoice record, so the shared fixtures supply both the short input
// and its written form. Both flags beside the record are required: leaving out `emailed` or
// sending null for `revised` makes the whole read fail.
TEST(InvoiceEditWire, UpdateAnswerCarriesTheRecord) {
    const std::string record = invoice_fixtures::requiredWritten();
    // In the second case the sparse record gains its nulls on the way through and the unknown key
    // `x` is dropped. In the last one the record has just an `id`; although many keys are absent,
    // the error names one, `invoice.kind`, the next required key in written order.
    check({
        same<InvoiceUpdateResponse>(R"({"invoice":)" + record + R"(,"revised":true,"emailed":false})"),
        reads<InvoiceUpdateResponse>(R"({"invoice":)" + invoice_fixtures::required() +
                                         R"(,"revised":false,"emailed":false,"x":1})",
                                     R"({"invoice":)" + record + R"(,"revised":false,"emailed":false})"),
        reads<InvoiceUpdateResponse>(R"({"invoice":)" + record + R"(,"revised":true})",
                                     "error: emailed: missing"),
        reads<InvoiceUpdateResponse>(R"({"invoice":)" + record + R"(,"revised":null,"emailed":true})",
                                     "error: revised: expected bool"),
        reads<InvoiceUpdateResponse>(R"({"invoice":{"id":"i"},"revised":true,"emailed":true})",
                                     "error: invoice.kind: missing"),
    });
    // The record nested in the answer must equal the same text read on its own as an
    // `InvoiceResponse`, so a record gained from an update can be compared directly with one that
    // was fetched.
    EXPECT_EQ(read<InvoiceUpdateResponse>(R"({"invoice":)" + record + R"(,"revised":true,"emailed":false})")
                  .invoice,
              read<InvoiceResponse>(record));
}

// A preview body may carry an invoice id with changes, a payment request, a draft, or nothing at
// all; the reader does not insist on any of them. The nested parts keep their own rules: `changes`
// may be `{}` like an update, while `draft` needs `lines` like a create. Error paths gain the name
// of the part as a prefix, for example `draft.lines`.
TEST(InvoicePreviewWire, BodyAndAnswer) {
    const std::string line(kLine);
    // The first answer lacks `dueDate` and gets it back as null, placed between `taxNotes` and
    // `lines`, while the absent `businessCountry`, `businessRegion` and `taxRegion` stay left out.
    // Its figures agree: 810 basis points of 10000 is 810 tax, giving a total of 10810. An empty
    // `taxNotes` list is fine, but a missing one is an error, and so is a tax line without
    // `rateBps`.
    check({
        same<InvoicePreviewBody>("{}"),
        same<InvoicePreviewBody>(R"({"invoiceId":"i1","changes":{}})"),
        same<InvoicePreviewBody>(R"({"invoiceId":"i1","changes":{"lines":[]}})"),
        same<InvoicePreviewBody>(R"({"request":{"amount":5000,"description":"Deposit","customerId":"c1",)"
                                 R"("customer":{"name":"Ann"},"terms":"t","taxClass":"exempt"},)"
                                 R"("draft":{"kind":"invoice","lines":[)" +
                                 line + R"(]}})"),
        reads<InvoicePreviewBody>(R"({"request":{"amount":5000}})", "error: request.description: missing"),
        reads<InvoicePreviewBody>(R"({"draft":{"kind":"invoice"}})", "error: draft.lines: missing"),
        reads<InvoicePreviewBody>(R"({"changes":{"customer":{}}})", "error: changes.customer.name: missing"),
        reads<InvoicePreviewBody>(R"({"changes":{"lines":[{"qtyMilli":1,"unitPrice":1}]}})",
                                  "error: changes.lines[0].name: missing"),

        reads<InvoicePreviewResponse>(
            R"({"kind":"invoice","currency":"CHF","number":"INV-3","numbered":true,"subtotal":10000,)"
            R"("discountTotal":0,"taxTotal":810,"total":10810,"pricesIncludeTax":false,"taxLines":[{"name":"VAT",)"
            R"("rateBps":810,"amount":810}],"taxNotes":[],"lines":[{"amount":10000,"tax":810}]})",
            R"({"kind":"invoice","currency":"CHF","number":"INV-3","numbered":true,"subtotal":10000,)"
            R"("discountTotal":0,"taxTotal":810,"total":10810,"pricesIncludeTax":false,"taxLines":[{"name":"VAT",)"
            R"("rateBps":810,"amount":810}],"taxNotes":[],"dueDate":null,"lines":[{"amount":10000,"tax":810}]})"),
        same<InvoicePreviewResponse>(
            R"({"kind":"offer","currency":"CHF","number":"","numbered":false,"subtotal":0,"discountTotal":0,)"
            R"("taxTotal":0,"total":0,"pricesIncludeTax":true,"taxLines":[{"name":"VAT","rateBps":810,)"
            R"("ratePct":"8.1","amount":0}],"taxNotes":["Reverse charge"],"dueDate":"d","lines":[],)"
            R"("businessCountry":"CH","businessRegion":"ZH","taxRegion":"CH"})"),
        reads<InvoicePreviewResponse>(
            R"({"kind":"invoice","currency":"CHF","number":"n","numbered":true,"subtotal":0,"discountTotal":0,)"
            R"("taxTotal":0,"total":0,"pricesIncludeTax":true,"taxLines":[],"lines":[]})",
            "error: taxNotes: missing"),
        reads<InvoicePreviewResponse>(
            R"({"kind":"invoice","currency":"CHF","number":"n","numbered":true,"subtotal":0,"discountTotal":0,)"
            R"("taxTotal":0,"total":0,"pricesIncludeTax":true,"taxLines":[{"name":"VAT","amount":0}],)"
            R"("taxNotes":[],"lines":[]})",
            "error: taxLines[0].rateBps: missing"),
    });
    // Reading an empty object must give exactly the default-constructed body, so no field is
    // filled in silently while reading.
    EXPECT_EQ(read<InvoicePreviewBody>("{}"), InvoicePreviewBody{});
    // Round trips alone would pass even for an unrecognised word, so this ties the enumerator to
    // its spelling on the wire.
    EXPECT_EQ(InvoiceCreateBody::Line::TaxClass(InvoiceCreateBody::Line::TaxClass::zeroRated).rawValue,
              "zero_rated");
}

// Sending, reminding and giving a receipt all answer with the same delivery keys, and the receipt
// adds `paymentId` and `receiptNo`. Two texts of that shared answer, one with the SMS keys and one
// without, serve several cases.
TEST(InvoiceDeliveryWire, SendRemindReceiptWatchAndLink) {
    // The written form of `bare`: the two absent SMS keys appear as nulls between `url` and
    // `emailed`, not at the end.
    constexpr std::string_view sent = R"({"id":"i1","number":"INV-1","url":"https://pay.example/i1",)"
                                      R"("smsTo":null,"smsBody":null,"emailed":true})";
    // Kept as a `std::string` because a case below cuts off its closing brace with `substr` and
    // appends another key to build a receipt answer that lacks `receiptNo`.
    const std::string bare = R"({"id":"i1","number":"INV-1","url":"https://pay.example/i1","emailed":true})";
    // `via` must be present but may be empty, and each item is type-checked, giving paths such as
    // `via[0]`. The watch body has no keys of its own, so even an array or an object with extra
    // keys reads as `{}`. In the watch answer an absent `email` is written as null, and the
    // unusual `pager` passes through unchanged.
    check({
        same<InvoiceSendBody>(R"({"via":["email"]})"),
        same<InvoiceSendBody>(R"({"via":[],"message":"Thanks!"})"),
        same<InvoiceRemindBody>(R"({"via":["email","whatsapp"]})"),
        reads<InvoiceSendBody>(R"({"message":"m"})", "error: via: missing"),
        reads<InvoiceRemindBody>(R"({"via":[1]})", "error: via[0]: expected string"),
        reads<InvoiceRemindBody>(R"({"via":[],"message":3})", "error: message: expected string"),
        same<InvoiceReceiptBody>(R"({"via":["email"]})"),
        same<InvoiceReceiptBody>(R"({"via":["link"],"paymentId":"pay1"})"),

        reads<InvoiceSendResponse>(bare, sent),
        reads<InvoiceRemindResponse>(bare, sent),
        same<InvoiceSendResponse>(
            R"({"id":"i1","number":"INV-1","url":"u","smsTo":"+41","smsBody":"Pay here",)"
            R"("emailed":false})"),
        reads<InvoiceSendResponse>(R"({"id":"i1","number":"INV-1","url":"u"})", "error: emailed: missing"),
        reads<InvoiceReceiptResponse>(
            R"({"id":"i1","number":"INV-1","url":"u","emailed":true,"paymentId":"p1",)"
            R"("receiptNo":"R-1"})",
            R"({"id":"i1","number":"INV-1","url":"u","smsTo":null,"smsBody":null,)"
            R"("emailed":true,"paymentId":"p1","receiptNo":"R-1"})"),
        reads<InvoiceReceiptResponse>(bare.substr(0, bare.size() - 1) + R"(,"paymentId":"p1"})",
                                      "error: receiptNo: missing"),

        same<InvoiceWatchBody>("{}"),
        reads<InvoiceWatchBody>("[]", "{}"),
        reads<InvoiceWatchBody>(R"({"on":true})", "{}"),
        reads<InvoiceWatchResponse>(R"({"watching":true,"paymentIds":[],"notifyBy":"push"})",
                                    R"({"watching":true,"paymentIds":[],"notifyBy":"push","email":null})"),
        same<InvoiceWatchResponse>(
            R"({"watching":false,"paymentIds":["p1"],"notifyBy":"pager","email":"a@b.ch"})"),
        reads<InvoiceWatchResponse>(R"({"watching":true,"paymentIds":[2],"notifyBy":"email"})",
                                    "error: paymentIds[0]: expected string"),
        reads<InvoiceWatchResponse>(R"({"watching":true,"paymentIds":[]})", "error: notifyBy: missing"),

        same<InvoiceWebLinkBody>(R"({"action":"view"})"),
        same<InvoiceWebLinkBody>(R"({"action":"pay"})"),
        reads<InvoiceWebLinkBody>(R"({"action":null})", "error: action: expected string"),
        same<InvoiceWebLinkResponse>(R"({"url":"https://app.example/l/1","expiresAt":"x"})"),
        reads<InvoiceWebLinkResponse>(R"({"url":"u"})", "error: expiresAt: missing"),
    });
    const auto answer = read<InvoiceSendResponse>(bare);
    // The first read sees no SMS keys and the second sees them as nulls; equal results show that
    // absent and null mean the same thing in this answer.
    EXPECT_EQ(read<InvoiceSendResponse>(json::encode(answer)), answer);
    // Built from the enumerator instead of text, which checks the writing direction without
    // relying on the reader.
    EXPECT_EQ(json::encode(InvoiceWebLinkBody{.action = InvoiceWebLinkBody::Action::view}),
              R"({"action":"view"})");
    // A channel can be carried in `via` without being a known one for sending, so a successful
    // read does not mean that the channel is recognised.
    EXPECT_FALSE(InvoiceSendBody::ViaItem("whatsapp").isKnown());
}

// Covers asking a customer for money and recording money received elsewhere. Amounts are integers
// throughout, and a quoted number is refused both in the body (`amount`) and in the answer
// (`balance`).
TEST(InvoicePaymentsWire, RequestAndRecordPayment) {
    // The request answer follows the delivery pattern, with absent SMS keys written as nulls,
    // whereas optional keys of the two bodies are left out when unset. Zero is an ordinary value:
    // `balance`, `overpaid` and `waived` may all be 0, yet omitting `waived` is an error. The
    // method `voucher` is kept as text.
    check({
        same<RequestPaymentBody>(R"({"amount":5000,"description":"Deposit"})"),
        same<RequestPaymentBody>(R"({"amount":5000,"description":"Deposit","customer":{"name":"a@b.ch",)"
                                 R"("email":"a@b.ch"},"via":"email","lang":"it"})"),
        same<RequestPaymentBody>(R"({"amount":1,"description":"d","customerId":"c1","terms":"t",)"
                                 R"("taxClass":"zero_rated","via":"link","lang":"fr"})"),
        reads<RequestPaymentBody>(R"({"description":"d"})", "error: amount: missing"),
        reads<RequestPaymentBody>(R"({"amount":1,"description":"d","customer":{"name":null}})",
                                  "error: customer.name: expected string"),
        reads<RequestPaymentResponse>(R"({"id":"pr1","number":"PR-1","url":"u","emailed":false})",
                                      R"({"id":"pr1","number":"PR-1","url":"u","smsTo":null,"smsBody":null,)"
                                      R"("emailed":false})"),
        reads<RequestPaymentResponse>(R"({"id":"pr1","number":"PR-1","url":"u"})", "error: emailed: missing"),

        same<RecordPaymentBody>(R"({"amount":5000,"method":"cash","paidOn":"2026-03-01"})"),
        same<RecordPaymentBody>(
            R"({"amount":5000,"method":"bank_transfer","paidOn":"d","sendReceipt":false})"),
        same<RecordPaymentBody>(
            R"({"amount":1,"method":"voucher","paidOn":"d","reference":"CHQ 7","note":"n",)"
            R"("overpaid":"credit","sendReceipt":true,"waiveLateCharges":true})"),
        reads<RecordPaymentBody>(R"({"amount":1,"method":"cash"})", "error: paidOn: missing"),
        reads<RecordPaymentBody>(R"({"amount":"1","method":"cash","paidOn":"d"})",
                                 "error: amount: expected integer"),
        reads<RecordPaymentBody>(R"({"amount":1,"method":"cash","paidOn":"d","sendReceipt":"yes"})",
                                 "error: sendReceipt: expected bool"),
        same<RecordPaymentResponse>(
            R"({"paymentId":"pay1","receiptNo":"R-1","status":"written_off","balance":0,)"
            R"("overpaid":0,"waived":0})"),
        reads<RecordPaymentResponse>(
            R"({"paymentId":"p","receiptNo":"r","status":"paid","balance":0,"overpaid":0})",
            "error: waived: missing"),
        reads<RecordPaymentResponse>(R"({"paymentId":"p","receiptNo":"r","status":"paid","balance":"0",)"
                                     R"("overpaid":0,"waived":0})",
                                     "error: balance: expected integer"),
    });
    // The round trip above shows just that the text survives; this shows that `written_off` is
    // also matched to its enumerator.
    EXPECT_EQ(
        read<RecordPaymentResponse>(R"({"paymentId":"p","receiptNo":"r","status":"written_off","balance":0,)"
                                    R"("overpaid":0,"waived":0})")
            .status,
        RecordPaymentResponse::Status::writtenOff);
    // The unset optionals disappear from the text, but `sendReceipt` stays because false is a set
    // value. Dropping it would turn an explicit refusal into no statement at all.
    EXPECT_EQ(json::encode(RecordPaymentBody{.amount = 1,
                                             .method = RecordPaymentBody::Method::cardElsewhere,
                                             .paidOn = "2026-03-01",
                                             .reference = {},
                                             .note = {},
                                             .overpaid = {},
                                             .sendReceipt = false,
                                             .waiveLateCharges = {}}),
              R"({"amount":1,"method":"card_elsewhere","paidOn":"2026-03-01","sendReceipt":false})");
    // Two-word methods use an underscore on the wire and camel case in code, so these spellings
    // are checked one by one.
    EXPECT_EQ(RecordPaymentBody::Method(RecordPaymentBody::Method::qrBill).rawValue, "qr_bill");
    EXPECT_EQ(RecordPaymentBody::Method(RecordPaymentBody::Method::bankTransfer).rawValue, "bank_transfer");
    // Cases above send `it` as `lang` and get it back intact, although it is not a known language
    // for a payment request.
    EXPECT_FALSE(RequestPaymentBody::Lang("it").isKnown());
}

} // namespace
} // namespace tandro

/*
 * Builds invoice records as JSON text in three forms: the shortest accepted input, the text that
 * input turns into once written, and a record with the optional parts filled in. The first two
 * belong together, so a key added to the record usually has to be considered in both. Key order
 * matters in the written forms because tests compare them as text.
 */
#pragma once

#include <string>
#include <string_view>

// Invoice records as JSON, shared by the tests of every answer that carries one.

namespace tandro::invoice_fixtures {

// Shared by `required()` and `requiredWritten()`, so the permission flags cannot drift apart
// between input and expected output. `full()` spells out its own object with three more flags,
// `creditNote`, `remind` and `sendReceipt`, which are simply left out here.
constexpr std::string_view kCan =
    R"({"recordPayment":true,"sendAgain":true,"credit":true,"cancel":false,"writeOff":false,"edit":false,)"
    R"("send":true,"revise":true,"waiveLateCharges":false})";

/// Only the required keys.
inline std::string required() {
    // Lists such as `badges`, `lines` and `payments` are required even when empty, so they appear
    // as `[]`. The amounts fit together: 10000 plus 800 tax gives 10800, and with nothing paid the
    // balance is the same.
    return R"({"id":"i1","kind":"invoice","status":"open","statusLabel":{"label":"Open","tone":"blue"},)"
           R"("issueDate":"2026-03-01","currency":"CHF","total":10800,"balance":10800,"overdueDays":0,"badges":[],)"
           R"("lang":"de","revision":1,"lines":[],"subtotal":10000,"taxTotal":800,"taxLines":[],"paidTotal":0,)"
           R"("creditedTotal":0,"lateChargesOpen":0,"installments":[],"payments":[],"viewCount":0,"can":)" +
           std::string(kCan) + "}";
}

/// The same record as written: sixteen nulls, no optional that is left out.
inline std::string requiredWritten() {
    // Each null stands at its key's own place in the order, for example `number` between `kind`
    // and `status`. Optionals of the other sort, such as `invoiceNumber`, `version` and `history`,
    // which `full()` does contain, produce no key at all when absent. A new optional therefore
    // belongs here just when it is written as null.
    return R"({"id":"i1","kind":"invoice","number":null,"status":"open","statusLabel":{"label":"Open","tone":"blue"},)"
           R"("customerName":null,"issueDate":"2026-03-01","dueDate":null,"currency":"CHF","total":10800,)"
           R"("balance":10800,"overdueDays":0,"badges":[],"paidAt":null,"nextInstalmentDue":null,)"
           R"("lastViewedAt":null,"validUntil":null,"lang":"de","revision":1,"termsText":null,"termsKey":null,)"
           R"("customerId":null,"customer":null,"lines":[],"subtotal":10000,"taxTotal":800,"taxLines":[],)"
           R"("paidTotal":0,"creditedTotal":0,"lateChargesOpen":0,"installments":[],"payments":[],"note":null,)"
           R"("estimateId":null,"invoiceId":null,"sentAt":null,"viewCount":0,"editToken":null,"can":)" +
           std::string(kCan) + "}";
}

/// Every optional present, in the order it is written.
inline std::string full() {
    // Some lists hold a fuller and a shorter entry to exercise optional keys inside items: the
    // `plan` badge has no `n` or `day`, and the second tax line has no rate. The line amounts
    // follow from thousandths: 1500 at 6000 is 9000, 1000 at 1000 is 1000, and together they make
    // the subtotal of 10000. The credited 500 at 6000 is 3000, which matches both `creditedTotal`
    // and the credit note. Nulls remain where a key is written even without a value, such as
    // `phone` or `cardBrand`.
    return R"({"id":"e1","kind":"estimate","number":"E-7","status":"accepted",)"
           R"("statusLabel":{"label":"Accepted","tone":"ok"},"customerName":"Ann","issueDate":"2026-03-01",)"
           R"("dueDate":"2026-03-31","currency":"CHF","total":10800,"balance":0,"overdueDays":3,)"
           R"("badges":[{"key":"viewed","n":2,"day":"2026-03-02"},{"key":"plan"}],"paidAt":"p",)"
           R"("nextInstalmentDue":"2026-04-01","lastViewedAt":"v","validUntil":"2026-03-15",)"
           R"("invoiceNumber":"INV-9","lang":"fr","revision":3,"termsText":"30 days","termsKey":"net30",)"
           R"("customerId":"c1","customer":{"name":"Ann","email":"ann@example.com","phone":null},)"
           R"("lines":[{"id":"l1","name":"Design","description":"Logo","qtyMilli":1500,"unitPrice":6000,)"
           R"("amount":9000,"unit":"h","taxClass":"zero_rated","creditedQtyMilli":500,"creditedAmount":3000},)"
           R"({"id":"l2","name":"Print","description":null,"qtyMilli":1000,"unitPrice":1000,"amount":1000,)"
           R"("unit":null,"taxClass":"standard"}],)"
           R"("subtotal":10000,"taxTotal":800,"taxLines":[{"name":"VAT","rateBps":810,"ratePct":"8.1",)"
           R"("amount":800},{"name":"Other","amount":0}],"paidTotal":10800,"creditedTotal":3000,)"
           R"("lateChargesOpen":500,"installments":[{"label":"1 of 2","amount":5400,"dueDate":"d",)"
           R"("paidTotal":5400}],"payments":[{"id":"pay1","method":"bank_transfer","amount":10800,)"
           R"("status":"settled","paidOn":"2026-03-03","receiptNo":"R-1","cardBrand":null,"cardLast4":null,)"
           R"("refundedAmount":0,"manual":true}],"note":"Thanks","estimateId":null,"invoiceId":"i9",)"
           R"("sentAt":"s","viewCount":2,"editToken":"et-1","can":{"recordPayment":false,"sendAgain":false,)"
           R"("credit":true,"cancel":true,"writeOff":true,"edit":true,"send":false,"revise":false,)"
           R"("waiveLateCharges":true,"creditNote":false,"remind":true,"sendReceipt":false},"version":"v7",)"
           R"("creditNotes":[{"id":"cn1","number":"CN-1","kind":"credit","total":3000,"issuedAt":"t",)"
           R"("issueDate":"d","reason":"Too much","reasonCode":"price_changed","by":{"name":"Bea"},)"
           R"("emailedTo":null}],"cancelled":{"at":"t","by":null,"reason":null,"noteId":"cn2",)"
           R"("noteNumber":"CN-2"},"history":[{"id":"h1","kind":"sent","at":"t","by":{"name":"Bea"},)"
           R"("via":"app","channel":"email","channels":["email","whatsapp"],"to":"ann@example.com",)"
           R"("amount":null,"number":"E-7","creditNoteId":null,"receiptNo":null,"note":null}],)"
           R"("pdfUrl":"https://x.example/e1.pdf","lateCharges":[{"id":"lc1","kind":"reminder_fee",)"
           R"("label":"Reminder","amount":500,"from":"a","to":"b","days":null,"ratePct":null,"level":2,)"
           R"("waived":false}],"acceptedAt":"t","acceptedVia":"online","declinedAt":"t2",)"
           R"("invoice":{"id":"i9","number":null,"status":"void","dueDate":"d"}})";
}

} // namespace tandro::invoice_fixtures

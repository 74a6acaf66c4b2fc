/*
 * Turns what a person enters about an invoice's money into service requests, and supplies the
 * titles, wire words and page paths that go with them. recordPayment builds its body and hands
 * invoiceWrite a function that sends it. Crediting takes two steps: creditPreview asks the service
 * what would happen, and credit takes that answer back, has a refund confirmed, then sends a
 * cancellation or a credit note as the preview's mode says. The helpers in the unnamed namespace
 * shape picks and outcomes for both steps.
 */
#include "TandroApp/sales/sales_model.hpp"

#include "api/client/api_client.hpp"
#include "api/client/url_encoding.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "base/text/trim.hpp"

#include <cstdio>
#include <limits>

// What moves the money side of an invoice: a payment taken elsewhere, and a credit note or a cancellation
// the service has previewed first.

namespace tandro {

using app::Call;

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a newly added method. Until it gets its own case, such a method falls through to "Something
// else", just as other does.
std::string_view SalesModel::title(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::cash:
        return "Cash";
    case PaymentMethod::cheque:
        return "Cheque";
    case PaymentMethod::etransfer:
        return "Interac e-Transfer";
    case PaymentMethod::bank_transfer:
        return "Bank transfer";
    case PaymentMethod::qr_bill:
        return "QR-bill";
    case PaymentMethod::card_elsewhere:
        return "Card, on another machine";
    case PaymentMethod::other:
        break;
    }
    return "Something else";
}

// These words go into the request body and are what paymentMethodFrom compares against, so they
// must stay distinct and must not follow changes to the visible titles.
std::string_view SalesModel::rawValue(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::cash:
        return "cash";
    case PaymentMethod::cheque:
        return "cheque";
    case PaymentMethod::etransfer:
        return "etransfer";
    case PaymentMethod::bank_transfer:
        return "bank_transfer";
    case PaymentMethod::qr_bill:
        return "qr_bill";
    case PaymentMethod::card_elsewhere:
        return "card_elsewhere";
    case PaymentMethod::other:
        break;
    }
    return "other";
}

// Searches by rawValue instead of keeping a second table, so the two directions cannot drift
// apart. The match is exact: "cash" gives cash, while "Cash" or an unknown word gives nullopt and
// not other.
std::optional<SalesModel::PaymentMethod> SalesModel::paymentMethodFrom(std::string_view raw) {
    for (const PaymentMethod method : allPaymentMethods)
        if (rawValue(method) == raw)
            return method;
    return std::nullopt;
}

std::string_view SalesModel::title(CreditReason reason) {
    switch (reason) {
    case CreditReason::wrong_details:
        return "Wrong details";
    case CreditReason::job_cancelled:
        return "The job was cancelled";
    case CreditReason::duplicate:
        return "Sent twice";
    case CreditReason::customer_declined:
        return "The customer said no";
    case CreditReason::price_changed:
        return "The price changed";
    case CreditReason::other:
        break;
    }
    return "Something else";
}

// credit sends this word as the reason code; the person's own words travel separately in
// reasonText.
std::string_view SalesModel::rawValue(CreditReason reason) {
    switch (reason) {
    case CreditReason::wrong_details:
        return "wrong_details";
    case CreditReason::job_cancelled:
        return "job_cancelled";
    case CreditReason::duplicate:
        return "duplicate";
    case CreditReason::customer_declined:
        return "customer_declined";
    case CreditReason::price_changed:
        return "price_changed";
    case CreditReason::other:
        break;
    }
    return "other";
}

// Keeps the order of allPaymentMethods and drops only the methods tied to another currency. With
// "CAD" the QR-bill is left out, with "CHF" the e-Transfer, and with "EUR" both. The code is
// compared exactly, so it has to arrive in capitals.
std::vector<SalesModel::PaymentMethod> SalesModel::choices(std::string_view currencyCode) {
    std::vector<PaymentMethod> out;
    for (const PaymentMethod method : allPaymentMethods) {
        if (method == PaymentMethod::etransfer && currencyCode != "CAD")
            continue;
        if (method == PaymentMethod::qr_bill && currencyCode != "CHF")
            continue;
        out.push_back(method);
    }
    return out;
}

// An outcome without words here is shown as its raw value, so a choice added by the service still
// appears under some label.
std::string SalesModel::choiceTitle(std::string_view raw) {
    if (raw == "refund")
        return "Give it all back";
    if (raw == "refund_part")
        return "Give part of it back";
    if (raw == "credit")
        return "Keep it as their credit";
    if (raw == "keep")
        return "Keep the money";
    return std::string(raw);
}

std::string SalesModel::orderPage(std::string_view orderId) {
    return "/sales/orders/" + encodePathSegmentValue(orderId);
}

std::string SalesModel::invoicePage(std::string_view invoiceId) {
    return "/sales/invoices/" + encodePathSegmentValue(invoiceId);
}

// The day is taken in the model's time zone, not in UTC: 02:00 UTC on 8 March is still 7 March in
// a zone five hours behind. A four-digit year needs ten characters and the terminator, which fit
// the buffer; snprintf would cut anything longer.
std::string SalesModel::businessDay(WallTime moment) const {
    const auto parts = timeZone().calendar().components(moment);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
    return text;
}

// Reduces the picked quantities to those above zero. Picks of {a: 2, b: 0} become one pair, (a,
// 2), while {b: 0} gives nullopt, the same result as no picks.
std::optional<SalesModel::Picks> SalesModel::picks(const std::optional<Picked>& picked) {
    if (!picked)
        return std::nullopt;
    // The map already holds its ids in ascending order.
    Picks out;
    for (const auto& [id, qty] : *picked)
        if (qty > 0)
            out.emplace_back(id, qty);
    if (out.empty())
        return std::nullopt;
    return out;
}

namespace {

// Goes through SalesModel::picks, so zero quantities never reach the wire and an empty line list
// is never built. The ids are moved out of chosen, which is a local copy.
std::optional<std::vector<credit_request::Line>> wireLines(const std::optional<SalesModel::Picked>& picked) {
    auto chosen = SalesModel::picks(picked);
    if (!chosen)
        return std::nullopt;
    std::vector<credit_request::Line> out;
    for (auto& [id, qty] : *chosen)
        out.push_back({std::move(id), qty});
    return out;
}

// No outcome stays nullopt, which leaves the field unset in the request rather than naming a
// default choice.
std::optional<credit_request::Outcome> wireOutcome(const std::optional<std::string>& outcome) {
    if (!outcome)
        return std::nullopt;
    return credit_request::Outcome{credit_request::Choice(*outcome), std::nullopt};
}

// The parameters are taken by value because a coroutine keeps its own copies of them across the
// await; references could outlive the function that invoiceWrite called to start it. The answer is
// dropped, since the caller needs only the completion.
rt::Task<void> recording(std::shared_ptr<APIClient> client, std::string invoiceId, RecordPaymentBody body,
                         std::string key, std::string org) {
    auto post = client->send<API::RecordPayment>(
        std::move(body), {.path = {{"invoiceId", invoiceId}}, .idempotencyKey = key, .org = org});
    (void)co_await std::move(post);
}

/// The credit note and the cancellation answer with records this screen never reads: their bodies are not
/// decoded, so an answer of another shape is no failure.
template <class E, class Body>
rt::Task<void> issuing(std::shared_ptr<APIClient> client, std::string invoiceId, Body body, std::string key,
                       std::string org) {
    auto post = client->raw<E>(std::move(body),
                               {.path = {{"invoiceId", invoiceId}}, .idempotencyKey = key, .org = org});
    (void)co_await std::move(post);
}

} // namespace

// This is an ordinary function that returns invoiceWrite's task, not a coroutine. The demo entry
// and the request body are therefore made at the call itself, before anyone awaits the result.
rt::Task<std::optional<Problem>> SalesModel::recordPayment(std::string invoiceId, std::int64_t amount,
                                                           PaymentMethod method, WallTime paidOn,
                                                           std::optional<std::string> reference,
                                                           bool sendReceipt, std::string key) {
    if (demo.peek() && org_ && amount > 0) {
        // The demo sends nothing, but every place that shows the invoice's money shows what the person
        // recorded: the session's readers through the ledger, this model at once.
        demoLedger->record(demo::storyOf(org_), invoiceId, amount, std::string(rawValue(method)), paidOn);
        showDemoFigures();
    }
    RecordPaymentBody body{};
    body.amount = amount;
    body.method = RecordPaymentBody::Method(std::string(rawValue(method)));
    body.paidOn = businessDay(paidOn);
    // An empty reference is left out of the body instead of being sent as an empty string.
    if (reference && !reference->empty())
        body.reference = std::move(reference);
    body.sendReceipt = sendReceipt;
    // The function owns copies of all it needs and does not use them up, so each call builds the
    // same request with the same idempotency key. That key lets a service recognise a repeated
    // payment as the one it already has.
    return invoiceWrite(invoiceId, [client = client_, invoiceId, body, key](std::string org) {
        return recording(client, invoiceId, body, key, std::move(org));
    });
}

// Asks what a credit or a cancellation would do. The Preview returned carries either the service's
// answer or a Problem, and credit needs that answer as its input.
rt::Task<SalesModel::Preview> SalesModel::creditPreview(std::string invoiceId, bool cancel,
                                                        std::optional<std::int64_t> amount,
                                                        std::optional<Picked> lines,
                                                        std::optional<std::string> outcome) {
    // Without an organisation there is nothing to ask, and the result holds neither an answer nor
    // a problem.
    if (!org_)
        co_return Preview{};
    if (demo.peek())
        co_return Preview{std::nullopt,
                          Problem{"The demo has no invoices to change.", "", Problem::Tone::info}};
    CreditPreviewBody body{};
    if (cancel) {
        body.mode = CreditPreviewBody::Mode(CreditPreviewBody::Mode::cancel);
    } else {
        // Lines take precedence over an amount: the amount is sent only when no picks were passed.
        // credit applies the same rule, so the note issued matches the one previewed.
        body.mode = CreditPreviewBody::Mode(CreditPreviewBody::Mode::credit);
        body.lines = wireLines(lines);
        if (!lines)
            body.amount = amount;
    }
    body.outcome = wireOutcome(outcome);
    // A plain read as far as the screen goes (nothing raised, nothing re-read), worded as a write so that the
    // service's own explanation of a refused credit shows.
    std::optional<Problem> failed;
    auto post =
        client_->send<API::CreditPreview>(std::move(body), {.path = {{"invoiceId", invoiceId}}, .org = org_});
    // onFailure writes to failed by reference. That holds because failed lives in this coroutine's
    // frame, which stays in place until asking has been awaited.
    auto asking = write(
        std::move(post),
        app::Shown{.raises = false, .clearsProblem = false, .onFailure = [&failed](const Problem& problem) {
                       failed = problem;
                       return false;
                   }});
    auto got = co_await std::move(asking);
    if (got)
        co_return Preview{std::move(*got), std::nullopt};
    // If no answer came and onFailure noted nothing, the general wording stands in, so an empty
    // result still has an explanation.
    co_return Preview{std::nullopt, failed.value_or(Problem::didntGoThrough())};
}

rt::Task<std::optional<Problem>>
SalesModel::credit(std::string invoiceId, CreditPreviewResponse preview, std::optional<std::int64_t> amount,
                   std::optional<Picked> lines, CreditReason reason, std::optional<std::string> reasonText,
                   std::optional<std::string> outcome, bool notify, std::string key) {
    // The money check: the refunds of the chosen outcome, else of the preview's own settlement.
    const std::vector<credit_note::Breakdown::Refund>* refunds = &preview.breakdown.refunds;
    // refunds points into preview, which this coroutine owns by value, so it stays valid across
    // the confirmation below. An outcome that matches none of the choices leaves the preview's own
    // refunds in place.
    if (outcome)
        for (const auto& choice : preview.choices)
            if (choice.choice.rawValue == *outcome) {
                refunds = &choice.refunds;
                break;
            }
    // Refunds of 5000 and 2500 give 7500. A sum too large for 64 bits is held at the maximum
    // instead of wrapping to a negative number, which would skip the confirmation.
    std::int64_t back = 0;
    for (const auto& refund : *refunds)
        if (__builtin_add_overflow(back, refund.amount, &back))
            back = std::numeric_limits<std::int64_t>::max();
    // The confirmation comes before any request is built, so a refusal returns with nothing sent.
    // A credit that gives no money back does not ask.
    if (back > 0) {
        auto asking = confirm_->confirm("refund " + money(back, preview.currency));
        const bool confirmed = co_await std::move(asking);
        if (!confirmed)
            co_return Problem{"Nothing was changed.", "Confirm it\u2019s you to give money back.",
                              Problem::Tone::attention};
    }
    // Text made only of spaces and tabs counts as no text, and the field stays unset.
    std::optional<std::string> words;
    if (reasonText)
        if (auto trimmed = text::trimSpacesAndTabs(*reasonText); !trimmed.empty())
            words = std::move(trimmed);
    // Fills the fields that both request bodies share; the parameter is auto because the two are
    // different types. It copies words and does not move them, so calling it leaves them intact.
    const auto terms = [&](auto& body) {
        body.reason = credit_request::Reason(std::string(rawValue(reason)));
        body.reasonText = words;
        body.outcome = wireOutcome(outcome);
        if (!preview.notifyLocked)
            body.notify = notify;
        // Names the invoice version that was previewed, so the service can tell when the invoice
        // has changed since.
        body.expectedVersion = preview.version;
    };
    // The preview decides the request, never the caller.
    if (preview.mode.rawValue == "cancel") {
        // A cancellation carries no lines or amount, so the ones passed in are ignored here.
        InvoiceCancelBody body{};
        terms(body);
        auto cancelling = invoiceWrite(invoiceId, [client = client_, invoiceId, body, key](std::string org) {
            return issuing<API::InvoiceCancel>(client, invoiceId, body, key, std::move(org));
        });
        co_return co_await std::move(cancelling);
    }
    CreditNoteCreateBody body{};
    terms(body);
    body.lines = wireLines(lines);
    if (!lines)
        body.amount = amount;
    auto issuingNote = invoiceWrite(invoiceId, [client = client_, invoiceId, body, key](std::string org) {
        return issuing<API::CreditNoteCreate>(client, invoiceId, body, key, std::move(org));
    });
    co_return co_await std::move(issuingNote);
}

} // namespace tandro

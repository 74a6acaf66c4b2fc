/*
 * Carries out what the sales screens ask for on one order or invoice. Selecting an item clears the
 * old one, reads the new one and stores it or its problem in the model's properties. A write goes
 * through attempt, and most are chained with the reads that refresh the selection and the lists,
 * so the caller resumes after the screen's data is renewed. Writes on orders and invoices answer
 * with an optional Problem, where none lets the calling sheet close. The calls that fetch a link
 * answer with either the link or a Problem.
 */
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_model.hpp"

#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/client/idempotency_key.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <limits>

namespace tandro {

using app::Call;

namespace {

/// A write and the reads that show its result, run one after the other as one write.
template <class T> rt::Task<void> thenRead(rt::Task<T> post, std::vector<rt::Task<void>> reads) {
    (void)co_await std::move(post);
    // A post that throws leaves the coroutine before this loop, so a failed write awaits no read.
    // The reads run in the order given.
    for (auto& read : reads)
        co_await std::move(read);
}

// Tasks are handed on by move, and a vector's initializer list would copy its elements, so they
// are pushed in one by one.
std::vector<rt::Task<void>> tasks(rt::Task<void> first) {
    std::vector<rt::Task<void>> out;
    out.push_back(std::move(first));
    return out;
}

std::vector<rt::Task<void>> tasks(rt::Task<void> first, rt::Task<void> second) {
    std::vector<rt::Task<void>> out;
    out.push_back(std::move(first));
    out.push_back(std::move(second));
    return out;
}

// Looks inside a stored exception by throwing it again, the only standard way to reach its type.
// The null check matters because rethrowing a null pointer is undefined. An error without a code,
// or of another type, counts as not forbidden.
bool forbidden(const std::exception_ptr& failure) {
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const APIError& error) {
        const auto code = error.code();
        return code && code->rawValue == "forbidden";
    } catch (...) {
    }
    return false;
}

/// A failed action always says so: a failure the shared rule leaves unworded (an ended session) still
/// reads as not gone through, never as done.
template <class T> Problem writeWords(const app::ModelCalls::Attempt<T>& got) {
    return got.words(Call::write).value_or(Problem::didntGoThrough());
}

} // namespace

// Makes an order the open one and loads it; none simply clears the selection. It also serves as
// the refresh after a write, which makes the written order the selected one.
rt::Task<void> SalesModel::selectOrder(std::optional<std::string> id) {
    selectedOrderId = id;
    // Emptied before the read, so the former order or its problem never stands under the new id.
    order = std::nullopt;
    orderProblem = std::nullopt;
    if (!id || !org_)
        co_return;
    if (demo.peek()) {
        order = SalesDemo::order(*id, demo::storyOf(org_), demoLedger->made());
        co_return;
    }
    auto reading = attempt(Call::read, client_->send<API::Order>({.path = {{"orderId", *id}}, .org = org_}));
    auto got = co_await std::move(reading);
    // The selection may have moved on during the wait. If A is opened and then B before A answers,
    // A's answer finds B selected and is dropped; without this it would overwrite B's.
    if (selectedOrderId.peek() != id)
        co_return;
    if (got.value)
        order = std::move(*got.value);
    else if (!rt::cancelled())
        orderProblem = got.words(Call::read);
}

rt::Task<void> SalesModel::showOrder(std::string id) {
    tab = Tab::orders;
    auto selecting = selectOrder(std::move(id));
    co_await std::move(selecting);
}

rt::Task<void> SalesModel::showInvoice(std::string id) {
    tab = Tab::invoices;
    auto selecting = selectInvoice(std::move(id));
    co_await std::move(selecting);
}

// Works as selectOrder does, on the invoice properties. In the demo the invoice is built from the
// ledger, so what was paid there shows in it.
rt::Task<void> SalesModel::selectInvoice(std::optional<std::string> id) {
    selectedInvoiceId = id;
    invoice = std::nullopt;
    invoiceProblem = std::nullopt;
    if (!id || !org_)
        co_return;
    if (demo.peek()) {
        invoice = SalesDemo::invoice(*id, demo::storyOf(org_), demoLedger->paid(demo::storyOf(org_)),
                                     demoLedger->moment());
        co_return;
    }
    auto reading =
        attempt(Call::read, client_->send<API::Invoice>({.path = {{"invoiceId", *id}}, .org = org_}));
    auto got = co_await std::move(reading);
    // Drops an answer that comes after another invoice was selected.
    if (selectedInvoiceId.peek() != id)
        co_return;
    if (got.value)
        invoice = std::move(*got.value);
    else if (!rt::cancelled())
        invoiceProblem = got.words(Call::read);
}

// What can still be given back, never negative: 5000 less 2000 refunded leaves 3000, and 5000 less
// 6000 gives 0.
std::int64_t SalesModel::refundable(const OrderResponse& order) {
    std::int64_t left = 0;
    // On overflow the wrapped result is meaningless, so the sign of the refunded total decides.
    // Subtracting a negative number overflows upwards and gives the largest value; otherwise the
    // true difference is far below zero and gives 0.
    if (__builtin_sub_overflow(order.total, order.refundedTotal, &left))
        return order.refundedTotal < 0 ? std::numeric_limits<std::int64_t>::max() : 0;
    return std::max<std::int64_t>(0, left);
}

// Confirms the person, posts the refund, then reads the order and the order list again.
rt::Task<std::optional<Problem>> SalesModel::refund(std::string orderId, std::int64_t amount,
                                                    std::string reason, std::string key) {
    if (!org_ || amount <= 0)
        co_return std::nullopt;
    // Asked before the request is built, so a refusal sends nothing. The refusal comes back as a
    // Problem, which keeps the sheet open for another try.
    auto asking = confirm_->confirm("refund " + money(amount));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed)
        co_return Problem{"Not refunded.", "Confirm it\u2019s you to give money back.",
                          Problem::Tone::attention};
    RefundBody body;
    body.amount = amount;
    // A blank reason is left unset in the body instead of being sent as empty text.
    if (auto trimmed = text::trimWhitespaceAndNewlines(reason); !trimmed.empty())
        body.reason = std::move(trimmed);
    auto post = client_->send<API::Refund>(
        std::move(body), {.path = {{"orderId", orderId}}, .idempotencyKey = key, .org = org_});
    auto writing = attempt(Call::write, thenRead(std::move(post), tasks(selectOrder(orderId), loadOrders())));
    auto got = co_await std::move(writing);
    if (got.value)
        co_return std::nullopt;
    // Checked ahead of the general wording, because trying again won't help someone whose role may
    // not refund.
    if (forbidden(got.failure))
        co_return Problem{"Only the owner can give refunds.", "Ask them to do it, or to change your role.",
                          Problem::Tone::attention};
    co_return writeWords(got);
}

rt::Task<std::optional<Problem>> SalesModel::sendReceipt(std::string orderId, std::string email,
                                                         std::string key) {
    if (!org_)
        co_return std::nullopt;
    // The address is trimmed and put in lower case here, so callers can pass the field's text as
    // typed. The language follows from the model's languages.
    ReceiptBody::Email receipt{"email", ReceiptBody::Email::Lang(lang(languages)),
                               text::lowercased(text::trimSpacesAndTabs(email)), std::nullopt};
    auto post =
        client_->send<API::Receipt>(ReceiptBody(std::move(receipt)),
                                    {.path = {{"orderId", orderId}}, .idempotencyKey = key, .org = org_});
    // Only the order is read again; unlike a refund or a fulfilment step, this doesn't reload the
    // list.
    auto writing = attempt(Call::write, thenRead(std::move(post), tasks(selectOrder(orderId))));
    auto got = co_await std::move(writing);
    if (got.value)
        co_return std::nullopt;
    co_return writeWords(got);
}

// Moves an order's fulfilment on, then reads the order and the list again. Without an
// organisation, or in the demo, it sends nothing and reports no problem.
rt::Task<std::optional<Problem>> SalesModel::fulfil(std::string orderId, OrderFulfilBody body) {
    if (!org_ || demo.peek())
        co_return std::nullopt;
    // Every press is a request of its own, so a fresh key each time.
    auto post = client_->send<API::OrderFulfil>(
        std::move(body),
        {.path = {{"orderId", orderId}}, .idempotencyKey = IdempotencyKey::make(), .org = org_});
    auto writing = attempt(Call::write, thenRead(std::move(post), tasks(selectOrder(orderId), loadOrders())));
    auto got = co_await std::move(writing);
    if (got.value)
        co_return std::nullopt;
    co_return writeWords(got);
}

// The common path of the invoice actions: it checks the preconditions, runs the given write for
// the organisation, reads the invoice and the list again, and words a failure. The caller supplies
// only the request, as a function that takes the organisation, so it is called only once one is
// known to be there. An empty function is refused as well, since calling it would throw.
rt::Task<std::optional<Problem>> SalesModel::invoiceWrite(std::string invoiceId, InvoiceWrite write) {
    if (!org_ || demo.peek() || !write)
        co_return std::nullopt;
    auto writing =
        attempt(Call::write, thenRead(write(*org_), tasks(selectInvoice(invoiceId), loadInvoices())));
    auto got = co_await std::move(writing);
    if (got.value)
        co_return std::nullopt;
    co_return writeWords(got);
}

namespace {

// A free coroutine with its parameters by value, so the client, id and key live in its own frame
// for as long as the request runs.
rt::Task<void> sending(std::shared_ptr<APIClient> client, std::string invoiceId, std::string key,
                       std::string org) {
    InvoiceSendBody body;
    body.via = {InvoiceSendBody::ViaItem::email};
    auto post = client->send<API::InvoiceSend>(
        std::move(body), {.path = {{"invoiceId", invoiceId}}, .idempotencyKey = key, .org = org});
    (void)co_await std::move(post);
}

rt::Task<void> reminding(std::shared_ptr<APIClient> client, std::string invoiceId, std::string key,
                         std::string org) {
    InvoiceRemindBody body;
    body.via = {InvoiceRemindBody::ViaItem::email};
    auto post = client->send<API::InvoiceRemind>(
        std::move(body), {.path = {{"invoiceId", invoiceId}}, .idempotencyKey = key, .org = org});
    (void)co_await std::move(post);
}

rt::Task<void> receipting(std::shared_ptr<APIClient> client, std::string invoiceId, std::string key,
                          std::string org) {
    InvoiceReceiptBody body;
    body.via = {InvoiceReceiptBody::ViaItem::email};
    auto post = client->send<API::InvoiceReceipt>(
        std::move(body), {.path = {{"invoiceId", invoiceId}}, .idempotencyKey = key, .org = org});
    (void)co_await std::move(post);
}

} // namespace

rt::Task<std::optional<Problem>> SalesModel::send(std::string invoiceId, std::string key) {
    // The lambda is not a coroutine itself: it only passes copies of its captures to one, so the
    // running task doesn't depend on the lambda's lifetime. The key comes from the caller, who can
    // repeat it on another try.
    return invoiceWrite(invoiceId, [client = client_, invoiceId, key](std::string org) {
        return sending(client, invoiceId, key, std::move(org));
    });
}

rt::Task<std::optional<Problem>> SalesModel::remind(std::string invoiceId, std::string key) {
    return invoiceWrite(invoiceId, [client = client_, invoiceId, key](std::string org) {
        return reminding(client, invoiceId, key, std::move(org));
    });
}

rt::Task<std::optional<Problem>> SalesModel::sendInvoiceReceipt(std::string invoiceId, std::string key) {
    return invoiceWrite(invoiceId, [client = client_, invoiceId, key](std::string org) {
        return receipting(client, invoiceId, key, std::move(org));
    });
}

// Fetches a web address for an invoice and changes nothing in the model's selection. It runs as a
// read, yet a failure is worded as a write, so the person always gets some words.
rt::Task<std::variant<std::string, Problem>> SalesModel::webLink(std::string invoiceId,
                                                                 InvoiceWebLinkBody::Action action) {
    if (!org_)
        co_return Problem::didntGoThrough();
    // Not a money write: `busy` stays as it is.
    auto asking = attempt(
        Call::read, client_->send<API::InvoiceWebLink>(InvoiceWebLinkBody{std::move(action)},
                                                       {.path = {{"invoiceId", invoiceId}}, .org = org_}));
    auto got = co_await std::move(asking);
    if (!got.value)
        co_return writeWords(got);
    // An answer whose address isn't a web URL is treated as a failure, so callers only ever
    // receive one that passed this check.
    if (!isWebURL(got.value->url))
        co_return Problem::didntGoThrough();
    co_return got.value->url;
}

namespace {

/// The request, then the invoice list again once the answer holds a page to pay on.
rt::Task<RequestPaymentResponse> requesting(rt::Task<RequestPaymentResponse> post,
                                            std::function<rt::Task<void>()> reload) {
    // The reload comes as a function, so the list read is made only after the answer proved
    // usable. The answer is returned either way, and the caller has to check its address again.
    auto answer = co_await std::move(post);
    if (SalesModel::isWebURL(answer.url)) {
        auto reloading = reload();
        co_await std::move(reloading);
    }
    co_return answer;
}

} // namespace

// Requests a one-off payment and returns its number, link and whether it was emailed. The texts
// are cleaned here, so the form can pass them as typed.
rt::Task<std::variant<SalesModel::PaymentLink, Problem>>
SalesModel::paymentLink(std::int64_t amount, std::string description, std::string name, std::string email,
                        std::string key) {
    if (!org_)
        co_return Problem::didntGoThrough();
    const std::string payer = text::trimSpacesAndTabs(name);
    const std::string address = text::lowercased(text::trimSpacesAndTabs(email));
    RequestPaymentBody body;
    body.amount = amount;
    body.description = text::trimWhitespaceAndNewlines(description);
    // With both name and address blank no customer is sent. With only an address, it stands in for
    // the name too; with only a name, the address stays absent.
    if (!payer.empty() || !address.empty())
        body.customer = RequestPaymentBody::Customer{
            payer.empty() ? address : payer,
            address.empty() ? std::nullopt : std::optional<std::string>(address), std::nullopt, std::nullopt};
    // An address means the service is asked to email the link; without one it is asked for the
    // link alone.
    body.via = address.empty() ? RequestPaymentBody::Via(RequestPaymentBody::Via::link)
                               : RequestPaymentBody::Via(RequestPaymentBody::Via::email);
    body.lang = RequestPaymentBody::Lang(lang(languages));
    auto post = client_->send<API::RequestPayment>(std::move(body), {.idempotencyKey = key, .org = org_});
    // The reload captures this, so the model has to live until the write ends. makeLink sees to
    // that by holding a shared pointer across its await.
    auto writing = attempt(Call::write, requesting(std::move(post), [this] { return loadInvoices(); }));
    auto got = co_await std::move(writing);
    if (!got.value)
        co_return writeWords(got);
    // Needed although requesting looked at the address too: there it only decides about the
    // reload, and an unusable one still arrives here as a value.
    if (!isWebURL(got.value->url))
        co_return Problem::didntGoThrough();
    co_return PaymentLink{got.value->number, got.value->url, got.value->emailed};
}

} // namespace tandro

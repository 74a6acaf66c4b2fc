/*
 * Runs an in-person refund as one coroutine: the confirm prompt, the start request, the reader,
 * then the finish request, each awaited before the next. `step` is both the progress shown and the
 * gate that `canStart` and `cancel` test, while `asking_` covers the prompt, during which `step`
 * has not moved yet. What the reader reports, not how the finish request went, decides the final
 * step. An adapter at the top lets the card payments coordinator stand behind the reader interface
 * the model talks to.
 */
#include "TandroApp/sales/in_person_refund.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/cards/card_payments.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/client/idempotency_key.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "base/log/logger.hpp"
#include "core/kit_brand.hpp"

namespace tandro {

namespace {

// Null cards count as no reader offered: `current` is then empty, so `canStart` is false and the
// model never gets as far as `refundInPerson`, which needs a coordinator.
class CardPaymentsReader final : public RefundReader {
public:
    explicit CardPaymentsReader(std::shared_ptr<CardPayments> cards) : cards_(std::move(cards)) {}
    std::optional<ReaderChoice> current() const override { return cards_ ? cards_->current() : std::nullopt; }
    rt::Task<RefundResult> refundInPerson(InPersonRefund refund) override {
        return cards_->refundInPerson(std::move(refund));
    }
    void cancel() override {
        if (cards_)
            cards_->cancel();
    }

private:
    std::shared_ptr<CardPayments> cards_;
};

log::Logger refundLog() {
    return log::Logger(KitBrand::current().id, "sales");
}

constexpr const char* notConnected =
    "The card reader isn\u2019t connected. Check it in Settings \u203A Card reader. Nothing was refunded.";

// Every sentence says that nothing was refunded, so a caller may use these only for a result that
// moved no money.
std::string readerWords(ReaderFailure failure) {
    switch (failure) {
    case ReaderFailure::bluetoothOff:
        return "Turn on Bluetooth to use the card reader. Nothing was refunded.";
    case ReaderFailure::noReader:
    case ReaderFailure::readerLost:
        return notConnected;
    case ReaderFailure::updating:
        return "The card reader is updating. Try again when it\u2019s done. Nothing was refunded.";
    default:
        return "The reader couldn\u2019t do it. Nothing was refunded: try again.";
    }
}

} // namespace

std::shared_ptr<RefundReader> RefundReader::of(std::shared_ptr<CardPayments> cards) {
    return std::make_shared<CardPaymentsReader>(std::move(cards));
}

InPersonRefundModel::InPersonRefundModel(std::shared_ptr<APIClient> client, std::string org,
                                         std::string orderId, std::shared_ptr<RefundReader> cards,
                                         std::shared_ptr<MoneyConfirming> confirm)
    : client_(std::move(client)), org_(std::move(org)), orderId_(std::move(orderId)),
      cards_(std::move(cards)), confirm_(std::move(confirm)), startKey_(IdempotencyKey::make()) {}

// Both `ready` and `failed` allow a start, so a declined or failed refund can be tried again on
// the same model; `done` is final.
bool InPersonRefundModel::canStart() const {
    if (!cards_ || !cards_->current())
        return false;
    const Step now = step();
    return now == Step::ready || now == Step::failed;
}

rt::Task<void> InPersonRefundModel::refund(std::optional<std::int64_t> amount,
                                           std::optional<std::string> reason, std::string words) {
    // Only a missing reader is explained. A call while a refund is under way or done returns
    // without touching `problem`.
    if (!canStart()) {
        if (!cards_ || !cards_->current())
            problem = std::string(notConnected);
        co_return;
    }
    // `step` still allows a start while the prompt is up, so `canStart` alone would let a second
    // call through.
    if (asking_)
        co_return;
    problem = std::nullopt;
    asking_ = true;
    auto asking = confirm_->confirm("refund " + words + " on the reader");
    bool confirmed = false;
    try {
        confirmed = co_await std::move(asking);
    } catch (...) {
        // Without this reset a prompt that throws would leave `asking_` set, and every later
        // refund would return at once.
        asking_ = false;
        throw;
    }
    asking_ = false;
    if (!confirmed) {
        problem = std::string("Not refunded. Confirm it\u2019s you to give money back.");
        co_return;
    }
    // Set before the start request goes out, so `canStart` is already false while the service
    // answers.
    step = Step::onReader;

    RefundInPersonBody body;
    body.amount = amount;
    if (reason && !reason->empty())
        body.reason = std::move(reason);
    auto starting = client_->send<API::RefundInPerson>(
        std::move(body), {.path = {{"orderId", orderId_}}, .idempotencyKey = startKey_, .org = org_});
    auto attempting = calls_.attempt(app::Call::write, std::move(starting), {.raises = false});
    auto attempt = co_await std::move(attempting);
    std::optional<RefundInPersonResponse>& started = attempt.value;
    // The start key is kept here, so the next try repeats the same key instead of asking for
    // another refund.
    if (!started) {
        step = Step::failed;
        if (const APIError* error = attempt.error())
            problem = app::serverCode(*error) == "forbidden"
                          ? std::string("Only an owner, admin or manager can give refunds.")
                          : app::problemOf(*error).headline;
        co_return;
    }
    // With no reader part in the answer there is no card step: the refund ends here with the
    // service's amount, and no finish request is sent.
    if (!started->reader) {
        step = Step::done;
        refunded = started->refund.amount;
        co_return;
    }

    const auto& reader = *started->reader;
    InPersonRefund card{reader.chargeId,
                        reader.amount,
                        reader.currency,
                        {{"refund_id", reader.metadata.refund_id}, {"order_id", reader.metadata.order_id}},
                        reader.refundApplicationFee};
    auto onReader = cards_->refundInPerson(std::move(card));
    const RefundResult result = co_await std::move(onReader);

    // From here `cancel` does nothing, as the reader has already given its result.
    step = Step::finishing;
    RefundInPersonFinishBody finish;
    // The service is told of two outcomes only: a processor refund id, or cancelled for a decline,
    // a failure and a stop alike.
    if (result.is<RefundResult::refunded>())
        finish.stripeRefundId = result.as<RefundResult::refunded>().stripeRefundId;
    else
        finish.cancelled = true;
    auto finishing = client_->send<API::RefundInPersonFinish>(
        std::move(finish), {.path = {{"orderId", orderId_}, {"refundId", started->refund.id}}, .org = org_});
    auto finishAttempt = calls_.attempt(app::Call::write, std::move(finishing), {.raises = false});
    const std::optional<RefundInPersonFinishResponse> finished = (co_await std::move(finishAttempt)).value;

    // This start has been used up by the reader step. A try after a decline needs a new key, or it
    // would repeat the start just reported as cancelled.
    startKey_ = IdempotencyKey::make();
    if (result.is<RefundResult::refunded>()) {
        if (!finished)
            // The card has its money back but the service has not heard: keep what is needed to settle it.
            refundLog().error("In-person refund not recorded after the reader refunded: order %{public}s, "
                              "refund %{public}s, processor refund %{public}s",
                              orderId_, started->refund.id,
                              result.as<RefundResult::refunded>().stripeRefundId);
        step = Step::done;
        // If the finish request failed, the amount sent to the reader stands in for the service's
        // figure.
        refunded = finished ? finished->refund.amount : reader.amount;
    } else if (result.is<RefundResult::declined>()) {
        step = Step::failed;
        problem =
            std::string("The card said no. Nothing was refunded: it has to be the same card they paid with.");
    } else if (result.is<RefundResult::failed>()) {
        step = Step::failed;
        problem = readerWords(result.as<RefundResult::failed>().reason);
    } else {
        // A stop is not a failure: the step returns to `ready`.
        step = Step::ready;
        problem = std::string("Stopped. Nothing was refunded.");
    }
}

// Leaves `step` alone; `refund` moves it on once the reader's task ends with its result.
void InPersonRefundModel::cancel() {
    if (step.peek() == Step::onReader && cards_)
        cards_->cancel();
}

} // namespace tandro

#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/cards/card_types.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;
class CardPayments;

/// What the in-person refund needs of the card readers: which one is in use, a refund on it, and a way to
/// stop it. `CardPayments` answers it in the program; tests answer it with a fake.
class RefundReader {
public:
    virtual ~RefundReader() = default;
    virtual std::optional<ReaderChoice> current() const = 0;
    virtual rt::Task<RefundResult> refundInPerson(InPersonRefund refund) = 0;
    virtual void cancel() = 0;

    /// The card payments coordinator as a refund reader.
    static std::shared_ptr<RefundReader> of(std::shared_ptr<CardPayments> cards);
};

/// Gives money back for one order whose card can only be refunded in person, on the reader: the service
/// starts the refund, the reader refunds the presented card, the service hears how it ended. The owner
/// confirms first. Main thread only; no screen makes one yet.
class InPersonRefundModel final : public rt::Observable {
public:
    enum class Step { ready, onReader, finishing, done, failed };

    static constexpr const char* note =
        "Interac debit goes back only to the customer\u2019s same card, in person. Have them ready to tap or "
        "insert it on the reader. If they can\u2019t, give it back another way, like cash.";

    InPersonRefundModel(std::shared_ptr<APIClient> client, std::string org, std::string orderId,
                        std::shared_ptr<RefundReader> cards, std::shared_ptr<MoneyConfirming> confirm);

    rt::Prop<Step> step{Step::ready};
    /// The one sentence to show after a failure.
    rt::Prop<std::optional<std::string>> problem{};
    /// What was given back, in minor units, once done.
    rt::Prop<std::optional<std::int64_t>> refunded{};

    /// A refund may start now: a reader is offered and none is under way or done.
    [[nodiscard]] bool canStart() const;
    /// Runs the whole refund; `words` names it in the owner's prompt ("refund <words> on the reader").
    rt::Task<void> refund(std::optional<std::int64_t> amount, std::optional<std::string> reason,
                          std::string words);
    /// Stops the reader while it waits for the card; does nothing in any other step.
    void cancel();

    /// The key of the start call: the same for a retry after a failed start, new after each reader step.
    const std::string& startKey() const { return startKey_; }

private:
    /// The shared runner; the refund words each failure itself, so its flags and problem stay unused.
    app::ModelCalls calls_;
    std::shared_ptr<APIClient> client_;
    std::string org_;
    std::string orderId_;
    std::shared_ptr<RefundReader> cards_;
    std::shared_ptr<MoneyConfirming> confirm_;
    std::string startKey_;
    /// Waiting for the owner: a second refund meanwhile does nothing, so money cannot move twice.
    bool asking_ = false;
};

} // namespace tandro

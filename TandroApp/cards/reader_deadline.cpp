/*
 * Writes the log lines for kit answers that lose the race against their deadline.
 * `deadline_detail::work` calls in here once `done` is already set, with the overload picked by
 * result type, so the caller has had its `timedOut` value by then.
 */
#include "TandroApp/cards/reader_deadline.hpp"

#include "base/log/logger.hpp"
#include "core/kit_brand.hpp"

namespace tandro::deadline_detail {

namespace {
log::Logger cardsLog() {
    return log::Logger(KitBrand::current().id, "cards");
}
} // namespace

void noteLate(const CardResult& result) {
    if (result.is<CardResult::approved>()) {
        cardsLog().error("A card payment was approved after its deadline: payment intent %{public}s",
                         result.as<CardResult::approved>().paymentIntentId);
    } else {
        cardsLog().error("A card payment answered after its deadline without a charge");
    }
}

void noteLate(const RefundResult& result) {
    if (result.is<RefundResult::refunded>()) {
        cardsLog().error("A card refund was made after its deadline: refund %{public}s",
                         result.as<RefundResult::refunded>().stripeRefundId);
    } else {
        cardsLog().error("A card refund answered after its deadline without a refund");
    }
}

// Reached through the template overload, so a late connect is logged alike whether it succeeded or
// failed.
void noteLateConnect() {
    cardsLog().error("A card reader connection answered after its deadline");
}

} // namespace tandro::deadline_detail

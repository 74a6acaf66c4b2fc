#include "TandroApp/app/demo_ledger.hpp"

#include "base/async/clock.hpp"

namespace tandro::demo {

WallTime Ledger::moment() const {
    return moment_.value_or(rt::clock().wall());
}

const Payments& Ledger::paid(Story story) const {
    static const Payments none;
    const auto found = paid_.find(story);
    return found == paid_.end() ? none : found->second;
}

void Ledger::record(Story story, const std::string& invoiceId, std::int64_t amount, const std::string& method,
                    WallTime at) {
    auto& payment = paid_[story][invoiceId];
    payment.amount += amount;
    payment.at = at;
    payment.method = method;
    if (changed)
        changed();
}

void Ledger::refresh(WallTime now) {
    if (moment_)
        moment_ = now;
    if (changed)
        changed();
}

} // namespace tandro::demo

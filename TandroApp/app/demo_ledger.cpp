/*
 * Payments append to one map, by business and invoice; state changes before `changed` runs, so the
 * readers it refills see the new values.
 */
#include "TandroApp/app/demo_ledger.hpp"

#include "base/async/clock.hpp"

namespace tandro::demo {

void Ledger::start(WallTime now) {
    made_ = now;
    moment_ = now;
}

WallTime Ledger::moment() const {
    return moment_.value_or(rt::clock().wall());
}

WallTime Ledger::made() const {
    return made_.value_or(rt::clock().wall());
}

Payments Ledger::paid(Story story) const {
    Payments out;
    // A business without payments yields an empty map; `operator[]` would not compile here.
    if (const auto found = paid_.find(story); found != paid_.end())
        out.byInvoice = found->second;
    out.made = made_;
    return out;
}

void Ledger::record(Story story, const std::string& invoiceId, std::int64_t amount, const std::string& method,
                    WallTime at) {
    paid_[story][invoiceId].push_back({amount, at, method});
    if (changed)
        changed();
}

void Ledger::refresh(WallTime now) {
    // Setting it before `start` would stop the figures following the clock.
    if (moment_)
        moment_ = now;
    if (changed)
        changed();
}

} // namespace tandro::demo

#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_facts.hpp"
#include "base/time/wall_time.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tandro::demo {

/// The one record of a demo session that every demo reader takes, so that a balance, an overdue count or
/// the day's takings reads the same wherever it shows: the moment the demo's figures are of (its start, its
/// last refresh, the last turn of its day) and the payments the person recorded, per business. Made once by
/// the session and handed to the models it fills in demo; a model made without one keeps its own. Main
/// thread only.
class Ledger {
public:
    /// Until it is given a moment (a model's own ledger never is), the figures follow the clock.
    Ledger() = default;

    [[nodiscard]] WallTime moment() const;
    [[nodiscard]] const Payments& paid(Story story) const;

    /// Records a payment on one of the business's invoices: what it adds, how and when; then tells `changed`.
    void record(Story story, const std::string& invoiceId, std::int64_t amount, const std::string& method,
                WallTime at);
    /// A refresh: brings the figures to `now` (when they hold a moment) and tells `changed`.
    void refresh(WallTime now);
    /// Holds the figures at `now` from here on, without telling (the start and the turn of the demo's day
    /// fill every reader themselves).
    void moveTo(WallTime now) { moment_ = now; }

    /// Called after a change, so that every reader shows it: the session fills its models' figures again.
    std::function<void()> changed;

private:
    std::optional<WallTime> moment_;
    std::map<Story, Payments> paid_;
};

} // namespace tandro::demo

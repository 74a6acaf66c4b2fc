#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_facts.hpp"
#include "base/time/wall_time.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandro::demo {

/// The one record of a demo session that every demo reader takes, so that a balance, an overdue count or
/// the day's takings reads the same wherever it shows: when the demo made its items (their own dates are of
/// that day for the whole run), the moment its figures are of (its start, its last refresh, the last turn of
/// its day) and each payment the person recorded, per business. Made once by the session and handed to every
/// model that reads it. Main thread only.
class Ledger {
public:
    /// Until it is started, the figures follow the clock and the items are made at each reading.
    Ledger() = default;

    /// The demo begins at `now`: its items are made and its figures held then.
    void start(WallTime now);
    [[nodiscard]] WallTime moment() const;
    /// When the demo made its items; the clock's now before it starts.
    [[nodiscard]] WallTime made() const;
    /// The business's payments, with when the demo made its invoices.
    [[nodiscard]] Payments paid(Story story) const;

    /// Records a payment on one of the business's invoices beside those before it: what it adds, how and
    /// when; then tells `changed`.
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
    std::optional<WallTime> moment_, made_;
    std::map<Story, std::map<std::string, std::vector<Payment>>> paid_;
};

} // namespace tandro::demo

#pragma once

// The till's money rules. Every amount is a whole number of minor units of an ISO 4217 currency; sums and
// products run in checked 128-bit arithmetic, so a result that leaves the signed 64-bit range is reported
// instead of wrapping.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

namespace tip_choice {
/// Rounds the total up to the next multiple of `step` whole currency units.
struct RoundUp {
    std::int64_t step;
    bool operator==(const RoundUp&) const = default;
};
/// A share of the total in basis points (10000 = 100 %).
struct Percent {
    std::int64_t bps;
    bool operator==(const Percent&) const = default;
};
} // namespace tip_choice

/// A tip preset.
using TipChoice = std::variant<tip_choice::RoundUp, tip_choice::Percent>;

namespace till_discount {
/// Basis points, 10000 = 100 %.
struct Percent {
    std::int64_t bps;
    bool operator==(const Percent&) const = default;
};
/// Minor units.
struct Amount {
    std::int64_t amount;
    bool operator==(const Amount&) const = default;
};
} // namespace till_discount

/// The discount on a sale: a share of it or a fixed amount.
struct TillDiscount {
    using Percent = till_discount::Percent;
    using Amount = till_discount::Amount;

    std::variant<Percent, Amount> value;

    static TillDiscount percent(std::int64_t bps) { return {Percent{bps}}; }
    static TillDiscount amount(std::int64_t minor) { return {Amount{minor}}; }

    bool operator==(const TillDiscount&) const = default;

    /// What it takes off `total`: never below 0, never more than the total (0 for a negative total).
    std::int64_t off(std::int64_t total) const;

    /// A discount typed by the seller: a percentage (at most 100, to the basis point) or an amount of 1 to
    /// 9,999,999 minor units. None for anything else.
    static std::optional<TillDiscount> parse(std::string_view text, bool percent, std::string_view currency);
};

/// The money rules that depend on the currency.
namespace TillMoney {

/// Ten to the power of the currency's minor-unit digits in ICU's data (100 for CAD and CHF, 1 for JPY).
std::int64_t minorPerUnit(std::string_view currency);
/// Cash in CHF and CAD is settled in steps of 5 minor units.
bool roundsToFive(std::string_view currency);
/// What the buyer pays in cash: rounded to the nearest 5 minor units where cash is; never below 0.
std::int64_t cashDue(std::int64_t amount, std::string_view currency);
/// Up to four round amounts above the cash due, ascending.
std::vector<std::int64_t> cashSuggestions(std::int64_t amount, std::string_view currency);
/// A typed amount ("12,50", "1’234.5") in minor units, halves rounded away from zero. None for text that is
/// not a plain non-negative decimal number (nothing may follow it) or that does not fit 64 bits.
std::optional<std::int64_t> parse(std::string_view text, std::string_view currency);
/// The tip a choice adds to `total`; 0 for a total of 0 or less. None when it does not fit 64 bits.
std::optional<std::int64_t> tip(const TipChoice& choice, std::int64_t total, std::int64_t unit);

} // namespace TillMoney

} // namespace tandro

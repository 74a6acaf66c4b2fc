// Amounts and discounts typed at the till, in a currency named by the input: nothing throws, an amount is
// never negative and reads back from its own decimal text, a discount stays within its bounds, and the cash
// rules never go below zero or above the next five.
#include "TandroApp/till/till_money.hpp"
#include "base/text/money_format.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <algorithm>
#include <limits>

using namespace tandro;

TANDRO_FUZZ_TARGET(till_amounts) {
    fuzz::Input in(input);
    const bool percent = in.take<std::uint8_t>() & 1;
    const std::string currency(in.field().substr(0, 8));
    const std::string_view typed = in.rest();

    if (const auto minor = TillMoney::parse(typed, currency)) {
        fuzz::require(*minor >= 0, "an amount is never negative");
        const int digits = std::clamp(text::currencyFractionDigits(currency), 0, 18);
        fuzz::require(TillMoney::parse(text::decimalFromMinorUnits(*minor, digits), currency) == *minor,
                      "an amount reads back from its decimal text");
        const std::int64_t due = TillMoney::cashDue(*minor, currency);
        fuzz::require(due >= 0 && due >= *minor - 2 && due <= *minor + 2, "the cash due is the nearest five");
        const auto suggestions = TillMoney::cashSuggestions(*minor, currency);
        fuzz::require(suggestions.size() <= 4 && std::is_sorted(suggestions.begin(), suggestions.end()),
                      "at most four suggestions, ascending");
        for (const std::int64_t s : suggestions)
            fuzz::require(s > due, "every suggestion is above the due");
    }
    if (const auto discount = TillDiscount::parse(typed, percent, currency)) {
        if (const auto* share = std::get_if<TillDiscount::Percent>(&discount->value))
            fuzz::require(share->bps >= 1 && share->bps <= 10000, "a share is 0.01 % to 100 %");
        else
            fuzz::require(std::get<TillDiscount::Amount>(discount->value).amount >= 1 &&
                              std::get<TillDiscount::Amount>(discount->value).amount <= 9'999'999,
                          "an amount discount is within its limit");
        for (const std::int64_t total : {std::int64_t{-5}, std::int64_t{0}, std::int64_t{1999},
                                         std::numeric_limits<std::int64_t>::max()}) {
            const std::int64_t off = discount->off(total);
            fuzz::require(off >= 0 && off <= std::max<std::int64_t>(total, 0),
                          "a discount takes at most the total");
        }
    }
}

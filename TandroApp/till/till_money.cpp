/*
 * Does the till's money arithmetic: typed text becomes minor units, and cash dues, banknote
 * suggestions, tips and discounts are worked out from them. Typed text is cleaned by `typed`,
 * split by `readDecimal` into views of its digits, then scaled by the currency's minor-unit
 * digits. Arithmetic that could leave 64 bits runs in `Wide` and is checked or clamped before it
 * is narrowed, so a value that does not fit comes back as none or is dropped. The functions share
 * no state and can be called in any order.
 */
#include "TandroApp/till/till_money.hpp"

#include "TandroApp/app/money_division.hpp"

#include "base/text/money_format.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <algorithm>
#include <limits>

namespace tandro {

namespace {

using Wide = __int128;

constexpr Wide kMax = std::numeric_limits<std::int64_t>::max();
constexpr Wide kMin = std::numeric_limits<std::int64_t>::min();

// Asked before a `Wide` is narrowed; a cast without it would silently change a value outside the
// 64-bit range.
bool fits(Wide value) {
    return value >= kMin && value <= kMax;
}

/// A plain decimal number as typed: an optional sign, digits, an optional "." and more digits. At least one
/// digit; nothing before or after it.
struct Decimal {
    bool negative = false;
    // Both views point into the text handed to `readDecimal`, so that string must outlive the
    // Decimal. The two parse functions keep it in a local for this reason.
    std::string_view whole;
    std::string_view fraction;

    // An empty part counts as zero, so "0." and ".0" are zero too. `TillMoney::parse` uses this to
    // let "-0" through, `TillDiscount::parse` to turn a discount of nothing away.
    bool isZero() const {
        const auto zero = [](std::string_view digits) {
            return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
        };
        return zero(whole) && zero(fraction);
    }

    /// The number times ten to the `digits`, halves rounded away from zero; none beyond 64 bits.
    std::optional<std::int64_t> scaled(int digits) const {
        Wide magnitude = 0;
        const auto push = [&magnitude](char c) {
            magnitude = magnitude * 10 + (c - '0');
            // The bound is one above the largest value because the smallest negative number has
            // that magnitude. Stopping at the first digit beyond it also keeps `magnitude` far
            // inside 128 bits, however many digits are typed.
            return magnitude <= kMax + 1;
        };
        for (char c : whole) {
            if (!push(c)) {
                return std::nullopt;
            }
        }
        // Missing decimals are filled with zeros: "12.5" at two digits pushes 1, 2, 5, 0 and gives
        // 1250.
        for (int i = 0; i < digits; ++i) {
            const char c =
                static_cast<std::size_t>(i) < fraction.size() ? fraction[static_cast<std::size_t>(i)] : '0';
            if (!push(c)) {
                return std::nullopt;
            }
        }
        // The first digit dropped decides: 5 or more is at least half.
        if (static_cast<std::size_t>(digits) < fraction.size() &&
            fraction[static_cast<std::size_t>(digits)] >= '5') {
            // "12.345" at two digits has reached 1234; the dropped 5 makes it 1235.
            magnitude += 1;
        }
        const Wide value = negative ? -magnitude : magnitude;
        // Needed although each digit was checked: a positive number may have reached the one
        // magnitude that only a negative may have, and rounding may have added 1.
        if (!fits(value)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<Decimal> readDecimal(std::string_view text) {
    Decimal out;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        out.negative = text[at] == '-';
        ++at;
    }
    const std::size_t wholeStart = at;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    out.whole = text.substr(wholeStart, at - wholeStart);
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t fractionStart = at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
        }
        out.fraction = text.substr(fractionStart, at - fractionStart);
    }
    // Reading stops at the first character that does not belong, so anything left over refuses the
    // text: "1e3", "5 CHF" and "1.2.3" fail, and so does a lone ".". "5." and ".5" pass.
    if (at != text.size() || (out.whole.empty() && out.fraction.empty())) {
        return std::nullopt;
    }
    return out;
}

// `from` must not be empty: an empty match would never move `at` forward and the loop would not
// end.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t found = text.find(from, at);
        out.append(text, at, found == std::string::npos ? std::string::npos : found - at);
        if (found == std::string::npos) {
            return out;
        }
        out.append(to);
        at = found + from.size();
    }
}

/// The text as the seller typed it, trimmed, with "," read as the decimal point.
std::string typed(std::string_view text) {
    // A comma is never a thousands separator here: "1,234" reads as 1.234, and "1,234.5" gets two
    // points and is refused later by `readDecimal`.
    return replaced(text::trimSpacesAndTabs(text), ",", ".");
}

std::optional<std::int64_t> checked(Wide value) {
    if (!fits(value)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

/// (total × bps) / 10000, halves away from zero: for the totals above 0 it is taken of, the rule's
/// (total × bps + 5000) / 10000 cut toward zero.
Wide share(std::int64_t total, std::int64_t bps) {
    return money::share<Wide>(total, bps, 10000);
}

/// `value` rounded up to a multiple of `step` (a positive value and step).
Wide roundedUp(Wide value, Wide step) {
    // For 1230 and a step of 500: 1729 / 500 is 3, times 500 gives 1500. A value already on a
    // multiple stays as it is.
    return (value + step - 1) / step * step;
}

/// ICU's minor-unit digits of the currency, kept where ten to their power fits 64 bits.
int fractionDigits(std::string_view currency) {
    return std::clamp(text::currencyFractionDigits(currency), 0, 18);
}

} // namespace

std::int64_t TillMoney::minorPerUnit(std::string_view currency) {
    const int digits = fractionDigits(currency);
    std::int64_t unit = 1;
    for (int i = 0; i < digits; ++i) {
        unit *= 10;
    }
    return unit;
}

bool TillMoney::roundsToFive(std::string_view currency) {
    const std::string upper = text::uppercased(currency);
    return upper == "CHF" || upper == "CAD";
}

std::int64_t TillMoney::cashDue(std::int64_t amount, std::string_view currency) {
    if (amount > 0 && roundsToFive(currency)) {
        // 1002 leaves 2 and goes down to 1000; 1003 leaves 3 and goes up to 1005. A total of 1 or
        // 2 becomes 0.
        const std::int64_t r = amount % 5;
        return r <= 2 ? amount - r : amount - r + 5;
    }
    return std::max<std::int64_t>(amount, 0);
}

std::vector<std::int64_t> TillMoney::cashSuggestions(std::int64_t amount, std::string_view currency) {
    const Wide unit = minorPerUnit(currency);
    const Wide due = cashDue(amount, currency);
    if (due < 1) {
        return {};
    }
    // For CHF 12.30 (1230) these are 1500, 2000 and 2000; with the fixed amounts, the sorted and
    // shortened result is 1500, 2000, 5000, 10000.
    std::vector<Wide> candidates{roundedUp(due, 5 * unit), roundedUp(due, 10 * unit),
                                 roundedUp(due, 20 * unit)};
    for (const Wide fixed : {50, 100, 200, 500, 1000}) {
        candidates.push_back(fixed * unit);
    }
    std::vector<std::int64_t> out;
    for (const Wide candidate : candidates) {
        // Strictly above the due: a due of 1500 is its own multiple of 500 and would otherwise be
        // suggested as a round amount.
        if (candidate > due && fits(candidate)) {
            out.push_back(static_cast<std::int64_t>(candidate));
        }
    }
    std::sort(out.begin(), out.end());
    // `unique` drops only equal neighbours, so the sort has to come first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    if (out.size() > 4) {
        out.resize(4);
    }
    return out;
}

std::optional<std::int64_t> TillMoney::parse(std::string_view text, std::string_view currency) {
    std::string cleaned = replaced(replaced(typed(text), "\u2019", ""), "'", "");
    if (cleaned.empty()) {
        return std::nullopt;
    }
    const std::optional<Decimal> number = readDecimal(cleaned);
    // A minus sign is refused unless the number is zero, so "-0" gives 0.
    if (!number || (number->negative && !number->isZero())) {
        return std::nullopt;
    }
    Decimal magnitude = *number;
    magnitude.negative = false;
    return magnitude.scaled(fractionDigits(currency));
}

std::optional<std::int64_t> TillMoney::tip(const TipChoice& choice, std::int64_t total, std::int64_t unit) {
    if (total <= 0) {
        return 0;
    }
    if (const auto* percent = std::get_if<tip_choice::Percent>(&choice)) {
        return checked(share(total, percent->bps));
    }
    const std::int64_t step = std::get<tip_choice::RoundUp>(choice).step;
    // A step below 2 counts as one whole unit, which also keeps a zero or negative step out of the
    // modulo below.
    const Wide c = static_cast<Wide>(step >= 2 ? step : 1) * unit;
    if (c < 1 || !fits(c)) {
        return std::nullopt;
    }
    // For a total of 1230 and `c` 500 the tip is 500 - 230 = 270. The outer modulo turns the full
    // 500 of an exact multiple into 0.
    return checked((c - total % c) % c);
}

std::int64_t TillDiscount::off(std::int64_t total) const {
    const std::int64_t cap = std::max<std::int64_t>(total, 0);
    const Wide taken = std::holds_alternative<Amount>(value) ? Wide(std::get<Amount>(value).amount)
                                                             : share(total, std::get<Percent>(value).bps);
    // A negative discount takes nothing and one above the total takes just the total. The cap is
    // itself a 64-bit value, so the cast cannot lose anything.
    return static_cast<std::int64_t>(std::clamp<Wide>(taken, 0, cap));
}

std::optional<TillDiscount> TillDiscount::parse(std::string_view text, bool percent,
                                                std::string_view currency) {
    const std::string cleaned = typed(text);
    const std::optional<Decimal> number = readDecimal(cleaned);
    if (!number || number->negative || number->isZero()) {
        return std::nullopt;
    }
    if (percent) {
        const std::optional<std::int64_t> bps = number->scaled(2);
        // Checked after rounding to basis points: "12.5" gives 1250, while "0.004" is not zero as
        // typed but rounds to 0 and is refused here.
        if (!bps || *bps < 1 || *bps > 10000) {
            return std::nullopt;
        }
        return TillDiscount::percent(*bps);
    }
    const std::optional<std::int64_t> minor = TillMoney::parse(cleaned, currency);
    if (!minor || *minor < 1 || *minor > 9'999'999) {
        return std::nullopt;
    }
    return TillDiscount::amount(*minor);
}

} // namespace tandro

/*
 * Formats plain numbers and money with ICU's number formatters, which are built once per
 * combination of settings and shared through caches. Money stays exact throughout: the minor units
 * become a decimal string by integer and text steps alone, and ICU parses that string instead of a
 * double. Plain numbers report ICU failures through check(), while formatMoney answers them with
 * nullopt.
 */
#include "base/text/number_format.hpp"
#include "base/text/money_format.hpp"

#include "base/icu/icu_support.hpp"
#include "base/text/formatter_cache.hpp"

#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>

#include <algorithm>
#include <memory>

namespace tandro::text {

using icu_support::check;
using icu_support::fromUtf8;
using icu_support::toStd;

namespace {

namespace number = icu::number;

// A localized number formatter is safe to share between threads, and only a shared one gets faster with use
// (a copy starts again uncompiled), so the cache hands out the one it keeps.
using SharedFormatter = std::shared_ptr<const number::LocalizedNumberFormatter>;

SharedFormatter decimalFormatter(const Locale& locale, NumberOptions options) {
    static detail::FormatterCache<SharedFormatter> formatters;
    // Fraction digits are held to the 0 to 999 that ICU accepts, and a minimum above the maximum
    // is lowered to it: 3 and 2 become 2 and 2.
    const int maximum = std::clamp(options.maximumFractionDigits, 0, 999);
    const int minimum = std::clamp(options.minimumFractionDigits, 0, maximum);
    // The key uses the clamped values, so options that come to the same format share one
    // formatter.
    const std::string key = locale.identifier() + "\n" + std::to_string(minimum) + "\n" +
                            std::to_string(maximum) + (options.grouping ? "\ng" : "\n");
    return formatters.get(key, [&] {
        return std::make_shared<const number::LocalizedNumberFormatter>(
            number::NumberFormatter::withLocale(icu::Locale(locale.identifier().c_str()))
                .precision(number::Precision::minMaxFraction(minimum, maximum))
                .roundingMode(UNUM_ROUND_HALFEVEN)
                // A negative amount that rounds to nothing reads "0", never "-0".
                .sign(UNUM_SIGN_NEGATIVE)
                .grouping(options.grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF));
    });
}

// One check is enough for both steps, because ICU calls do nothing once the status holds a
// failure.
std::string finish(number::FormattedNumber&& formatted, UErrorCode& status) {
    auto text = formatted.toString(status);
    check(status, "number format");
    return toStd(text);
}

} // namespace

std::string formatNumber(double value, const Locale& locale, NumberOptions options) {
    UErrorCode status = U_ZERO_ERROR;
    return finish(decimalFormatter(locale, options)->formatDouble(value, status), status);
}

// Kept apart from the double overload so that integers beyond 2^53 keep all their digits.
std::string formatNumber(std::int64_t value, const Locale& locale, NumberOptions options) {
    UErrorCode status = U_ZERO_ERROR;
    return finish(decimalFormatter(locale, options)->formatInt(value, status), status);
}

int currencyFractionDigits(std::string_view currencyCode) {
    // ICU's currency table is keyed by upper-case codes, while its formatter accepts any case.
    std::string upper(currencyCode);
    // Only ASCII letters are raised, so the result does not depend on the process locale.
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    auto code = fromUtf8(upper);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits =
        ucurr_getDefaultFractionDigitsForUsage(code.getTerminatedBuffer(), UCURR_USAGE_STANDARD, &status);
    return U_SUCCESS(status) ? digits : 2;
}

std::string decimalFromMinorUnits(std::int64_t minor, int fractionDigits) {
    // The magnitude as unsigned, so that the smallest int64 needs no negation overflow.
    const bool negative = minor < 0;
    // Complement plus one negates in unsigned arithmetic: -1250 gives 1250, and the smallest int64
    // gives 9223372036854775808, which has no signed counterpart.
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(minor) + 1 : static_cast<std::uint64_t>(minor);
    std::string digits = std::to_string(magnitude);
    const auto places = static_cast<std::size_t>(std::max(fractionDigits, 0));
    // Pads with zeros until one digit is left for the whole part: 5 with 2 places becomes "005",
    // which splits into "0" and "05" and reads "0.05".
    if (digits.size() <= places) {
        digits.insert(0, places - digits.size() + 1, '0');
    }
    std::string whole = digits.substr(0, digits.size() - places);
    std::string fraction = digits.substr(digits.size() - places);
    // 1250 with 2 places drops one zero and reads "12.5"; 1200 loses the whole fraction and reads
    // "12".
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string out = negative && magnitude != 0 ? "-" : "";
    out += whole;
    if (!fraction.empty()) {
        out += "." + fraction;
    }
    return out;
}

std::optional<std::string> formatMoney(std::int64_t minor, std::string_view currencyCode,
                                       const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string code(currencyCode);
    // ICU rejects a code that is not three letters here, before a formatter is built or cached for
    // it.
    icu::CurrencyUnit unit(icu::StringPiece(code.data(), static_cast<int32_t>(code.size())), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // The trailing zeros dropped here come back in formatting, since the currency unit sets the
    // number of digits shown: "12.5" in CAD is written with "12.50".
    const auto decimal = decimalFromMinorUnits(minor, currencyFractionDigits(currencyCode));
    static detail::FormatterCache<SharedFormatter> formatters;
    auto formatted =
        formatters
            .get(locale.identifier() + "\n" + code,
                 [&] {
                     return std::make_shared<const number::LocalizedNumberFormatter>(
                         number::NumberFormatter::withLocale(icu::Locale(locale.identifier().c_str()))
                             .unit(unit));
                 })
            ->formatDecimal(icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
    // The status still carries any failure of formatDecimal, so the test below covers both calls.
    auto text = formatted.toString(status);
    if (U_FAILURE(status) || text.isEmpty()) {
        return std::nullopt;
    }
    return toStd(text);
}

} // namespace tandro::text

/*
 * Turns what a person types into minor units, and amounts, timestamps and order states into the
 * words and pill colours the sales screens show. The `SalesModel` methods take their currency,
 * language, time zone and clock from the model, so one timestamp can read differently for two
 * businesses. The `SalesFormat` functions use nothing but their arguments. Input that can't be
 * read gives no amount or an empty text, never an exception of their own.
 */
#include "TandroApp/sales/sales_model.hpp"

#include "TandroApp/app/web_address.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/service_day.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/money_format.hpp"
#include "base/text/segments.hpp"
#include "base/text/unicode.hpp"
#include "base/time/iso8601.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <limits>

namespace tandro {

namespace {

/// The decimal value of a character's first code point (a decimal digit of any script), or -1.
int digitValue(std::string_view character) {
    if (character.empty())
        return -1;
    UChar32 c = 0;
    std::int32_t i = 0;
    // U8_NEXT moves `i` on and sets `c` below zero for malformed UTF-8, which the next check turns
    // into -1.
    U8_NEXT(character.data(), i, static_cast<std::int32_t>(character.size()), c);
    if (c < 0)
        return -1;
    return u_charDigitValue(c);
}

// Appends one decimal digit, so 12 and 5 give 125. After a false return `value` holds a wrapped
// number, so the caller has to drop it.
bool mulAdd(std::int64_t& value, int digit) {
    return !__builtin_mul_overflow(value, 10, &value) && !__builtin_add_overflow(value, digit, &value);
}

} // namespace

// Reads an amount in minor units. With two currency digits "12.5" gives 1250, "12,345" gives 1235,
// and "0.005" gives 1.
std::optional<std::int64_t> SalesModel::minor(std::string_view typed) const {
    std::string text(typed);
    // A comma counts as a decimal point, so "12,50" and "12.50" read the same.
    std::replace(text.begin(), text.end(), ',', '.');
    // The number at the start of what is kept: digits, one point, more digits; anything else ends it.
    std::vector<int> whole, fraction;
    bool point = false;
    bool any = false;
    for (const auto& character : text::graphemes(text)) {
        // A second point ends the number; digits after it are ignored.
        if (character == ".") {
            if (point)
                break;
            point = true;
            continue;
        }
        // Signs, letters and spaces are skipped, not treated as the end, so "CA$ 12" still reads
        // as 12.
        if (!text::isNumber(character))
            continue;
        const int digit = digitValue(character);
        // Some characters count as numbers but have no decimal digit value, such as "½"; reading
        // stops there and keeps the digits found so far.
        if (digit < 0)
            break;
        (point ? fraction : whole).push_back(digit);
        any = true;
    }
    // Without this check, empty text or a lone "." would go on as zero.
    if (!any)
        return std::nullopt;
    // Exact decimal scaling by the currency's digits, halves away from zero; none past 64 bits.
    const int digits = text::currencyFractionDigits(currency());
    std::int64_t value = 0;
    for (const int d : whole)
        if (!mulAdd(value, d))
            return std::nullopt;
    // Missing decimals are filled with zeros: "12.5" brings 12 to 125, then to 1250. A currency
    // without decimals skips the loop.
    for (int i = 0; i < digits; ++i)
        if (!mulAdd(value, i < static_cast<int>(fraction.size()) ? fraction[i] : 0))
            return std::nullopt;
    // Only the first dropped digit decides the rounding, which is exact because the digits were
    // never turned into a floating-point number.
    if (digits < static_cast<int>(fraction.size()) && fraction[digits] >= 5)
        if (__builtin_add_overflow(value, 1, &value))
            return std::nullopt;
    // Above zero once scaled: "0.004" of a currency of two digits is no amount.
    if (value <= 0)
        return std::nullopt;
    return value;
}

// An amount's own currency wins; the business's currency is used only when none is given.
std::string SalesModel::money(std::int64_t amount, const std::optional<std::string>& currencyCode) const {
    return MoneyWords::money(amount, currencyCode.value_or(currency()), locale);
}

std::string SalesModel::takenOff(std::int64_t amount, const std::optional<std::string>& currencyCode) const {
    return MoneyWords::takenOff(amount, currencyCode.value_or(currency()), locale);
}

// Whether the date is left out depends on the business's day, not the device's: a time on the same
// day there shows the hour and minutes alone.
std::string SalesModel::time(std::string_view timestamp) const {
    const auto when = iso8601::parse(timestamp);
    if (!when)
        return "";
    const TimeZone& zone = timeZone();
    const bool today = zone.calendar().isSameDay(*when, clock());
    return text::formatDate(*when, today ? "jmm" : "MMMdjmm", locale, zone.identifier());
}

std::string SalesModel::day(const std::optional<std::string>& date, const text::Locale& locale) {
    return ServiceDay::shortDay(date, locale);
}

// Formats in the business's zone, so a timestamp near midnight lands on the day the business had.
std::string SalesModel::day(std::string_view timestamp) const {
    const auto when = iso8601::parse(timestamp);
    if (!when)
        return "";
    return text::formatDate(*when, "MMMd", locale, timeZone().identifier());
}

// The order of the checks matters: a paid link stays "Paid" even if it was also opened, and an
// opened link shows that even without a sending time.
SalesModel::Status SalesModel::linkStatus(const Link& link) const {
    const std::string& status = link.status.rawValue;
    if (status == "paid")
        return link.paidAt ? Status{"Paid " + day(*link.paidAt), Pill::Tone::ok}
                           : Status{"Paid", Pill::Tone::ok};
    if (status == "cancelled")
        return {"Cancelled", Pill::Tone::neutral};
    if (link.opened)
        return {"Opened, not paid", Pill::Tone::warn};
    if (!link.sentAt)
        return {"Not sent", Pill::Tone::blue};
    return {"Sent " + day(*link.sentAt), Pill::Tone::blue};
}

// Only the first preferred language counts: Spanish followed by French gives "en".
std::string SalesModel::lang(const std::vector<std::string>& preferred) {
    if (preferred.empty())
        return "en";
    const std::string code = text::Locale(preferred.front()).languageCode();
    return code == "fr" || code == "de" ? code : "en";
}

bool SalesModel::isWebURL(std::string_view text) {
    return app::isWebURL(text);
}

namespace SalesFormat {

// The first match wins: cancellation, then payment trouble, then fulfilment. A paid order that is
// "ready" with "shipping" reads "To deliver"; an unknown fulfilment value ends as "Paid".
SalesModel::Status status(bool cancelled, std::string_view pay, std::string_view fulfil,
                          std::string_view delivery) {
    using Tone = Pill::Tone;
    if (cancelled)
        return {"Cancelled", Tone::neutral};
    if (pay == "refunded")
        return {"Refunded", Tone::neutral};
    if (pay == "partially_refunded")
        return {"Part refunded", Tone::neutral};
    if (pay == "unpaid")
        return {"Not paid", Tone::warn};
    if (pay == "failed" || pay == "expired")
        return {"Payment failed", Tone::bad};
    if (fulfil == "unfulfilled")
        return delivery == "none" ? SalesModel::Status{"Paid", Tone::ok}
                                  : SalesModel::Status{"Not ready", Tone::warn};
    if (fulfil == "ready")
        return {delivery == "shipping" ? "To deliver" : "Ready for pickup", Tone::blue};
    if (fulfil == "partially_sent")
        return {"Out for delivery", Tone::blue};
    if (fulfil == "sent")
        return {"Shipped", Tone::ok};
    if (fulfil == "picked_up")
        return {delivery == "none" ? "Paid" : "Picked up", Tone::ok};
    return {"Paid", Tone::ok};
}

std::string paidBy(std::string_view channel, const std::optional<std::string>& method) {
    const bool online = channel == "online";
    const std::string_view m = method ? std::string_view(*method) : std::string_view();
    if (method) {
        if (m == "card_present")
            return "Card in person";
        if (m == "interac_present")
            return "Interac in person";
        if (m == "twint" || m == "twint_sticker")
            return "TWINT";
        if (m == "cash")
            return "Cash";
        if (m == "cheque")
            return "Cheque";
        if (m == "etransfer")
            return "e-Transfer";
        if (m == "card")
            return online ? "Online shop" : "Card";
    }
    // Reached without a method or with one not listed above, so the channel alone decides.
    return online ? "Online shop" : "In person";
}

} // namespace SalesFormat

} // namespace tandro

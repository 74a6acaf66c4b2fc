/*
 * Formats amounts through the text helpers; `takenOff` adds a sign to what `money` gives.
 */
#include "TandroApp/kit/money_words.hpp"

#include "base/text/money_format.hpp"

namespace tandro {

std::string MoneyWords::money(std::int64_t amount, const std::string& currency, const text::Locale& locale) {
    // An empty text counts as a failure too: 1999 CAD then gives "CAD 19.99".
    if (auto text = text::formatMoney(amount, currency, locale); text && !text->empty())
        return *text;
    return currency + " " + text::decimalFromMinorUnits(amount, text::currencyFractionDigits(currency));
}

std::string MoneyWords::takenOff(std::int64_t amount, const std::string& currency,
                                 const text::Locale& locale) {
    // Zero and negative amounts get no added sign.
    return amount > 0 ? "\u2212" + money(amount, currency, locale) : money(amount, currency, locale);
}

} // namespace tandro

#include "TandroApp/home/home_format.hpp"

#include "TandroApp/kit/today_words.hpp"
#include "base/text/money_format.hpp"

namespace tandro {

std::string HomeFormat::money(std::int64_t amount, const std::string& currency, const text::Locale& locale) {
    if (auto text = text::formatMoney(amount, currency, locale); text && !text->empty())
        return *text;
    return currency + " " + text::decimalFromMinorUnits(amount, text::currencyFractionDigits(currency));
}

std::string HomeFormat::count(std::int64_t n, const std::string& singular, const std::string& plural) {
    return TodayWords::plural(n, singular, plural);
}

} // namespace tandro

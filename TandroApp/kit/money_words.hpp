#pragma once

#include "base/text/locale.hpp"

#include <cstdint>
#include <string>

namespace tandro {

/// Money words used across the application.
namespace MoneyWords {

/// An amount in minor units as the locale's money text, divided exactly by the currency's minor digits
/// (1999 CAD is 19.99, 1250 JPY is 1,250 yen, 1250 KWD is 1.250). Never empty: a currency the formatter
/// cannot take gives the code, a space and the plain decimal.
std::string money(std::int64_t amount, const std::string& currency, const text::Locale& locale);

/// An amount taken off a total ("−CA$5.00", a minus sign before it): an amount of nothing has no sign
/// ("CA$0.00"), and one below zero reads as `money` gives it.
std::string takenOff(std::int64_t amount, const std::string& currency, const text::Locale& locale);

} // namespace MoneyWords

} // namespace tandro

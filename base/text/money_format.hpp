#pragma once

#include "base/text/locale.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::text {

/// The number of minor-unit digits of an ISO 4217 currency in ICU's data (2 for CAD, 0 for JPY, 3 for KWD;
/// ICU's default of 2 for codes it does not know).
int currencyFractionDigits(std::string_view currencyCode);

/// `minor` divided by ten to the `fractionDigits`, exactly, as plain text: "." as separator, no grouping,
/// no trailing zeros, "-" when negative (1250 with 2 digits is "12.5").
std::string decimalFromMinorUnits(std::int64_t minor, int fractionDigits);

/// Money text in the locale's currency style: the amount in minor units is turned into an exact decimal with
/// the currency's fraction digits (never through a double) and formatted with that currency code, which is
/// passed to ICU unchanged. Nullopt when ICU cannot format it (a code that is not three letters).
std::optional<std::string> formatMoney(std::int64_t minor, std::string_view currencyCode,
                                       const Locale& locale);

} // namespace tandro::text

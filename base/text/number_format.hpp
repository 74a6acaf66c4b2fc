#pragma once

#include "base/text/locale.hpp"

#include <cstdint>
#include <string>

namespace tandro::text {

struct NumberOptions {
    int minimumFractionDigits = 0;
    int maximumFractionDigits = 3;
    bool grouping = true;
};

/// Decimal text in the locale's digits and separators, rounded half-even to the fraction-digit limits.
std::string formatNumber(double value, const Locale& locale, NumberOptions options = {});
std::string formatNumber(std::int64_t value, const Locale& locale, NumberOptions options = {});

} // namespace tandro::text

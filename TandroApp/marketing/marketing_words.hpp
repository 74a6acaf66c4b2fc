#pragma once

#include "base/text/locale.hpp"

#include <string>
#include <string_view>

namespace tandro {

/// The words of marketing's dates.
namespace MarketingWords {

/// A "yyyy-MM-dd" day read in UTC, written in the locale's month and day ("Apr 1", or "April 1" when
/// `long_`); any other text comes back unchanged.
std::string day(std::string_view text, bool long_, const text::Locale& locale);

} // namespace MarketingWords

} // namespace tandro

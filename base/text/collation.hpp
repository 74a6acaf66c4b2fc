#pragma once

#include "base/text/locale.hpp"

#include <compare>
#include <string_view>

namespace tandro::text {

/// The locale's collation order, ignoring case but not accents (for sorting names shown to people).
std::weak_ordering localizedCompareCaseInsensitive(std::string_view a, std::string_view b,
                                                   const Locale& locale);
/// Whether `needle` occurs in `haystack` under the same rule; an empty needle is never contained.
bool localizedContainsCaseInsensitive(std::string_view haystack, std::string_view needle,
                                      const Locale& locale);

} // namespace tandro::text

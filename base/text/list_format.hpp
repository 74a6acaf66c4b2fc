#pragma once

#include "base/text/locale.hpp"

#include <string>
#include <vector>

namespace tandro::text {

enum class ListType { and_, or_ };

/// Joins items the locale's way ("a, b, and c" in English).
std::string formatList(const std::vector<std::string>& items, const Locale& locale,
                       ListType type = ListType::and_);

} // namespace tandro::text

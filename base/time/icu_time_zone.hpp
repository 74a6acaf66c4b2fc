#pragma once

// Internal to base/: the ICU zone behind a time-zone identifier.
#include <unicode/timezone.h>

#include <memory>
#include <string_view>

namespace tandro {

/// The zone, or null when ICU does not know the identifier.
std::unique_ptr<icu::TimeZone> icuTimeZone(std::string_view id);
/// The zone; throws std::invalid_argument when ICU does not know the identifier.
std::unique_ptr<icu::TimeZone> requireIcuTimeZone(std::string_view id);

} // namespace tandro

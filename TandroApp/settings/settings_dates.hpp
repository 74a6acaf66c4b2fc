#pragma once

#include "base/text/date_formatter.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tandro::settings_dates {

/// A date-time from the service (ISO 8601, with or without fractional seconds) as a date of the locale in
/// `timeZone`, by style or by skeleton ("MMMd"); none when it does not read.
std::optional<std::string> date(const std::string& iso, text::DateStyle style, const std::string& locale,
                                const std::string& timeZone);
std::optional<std::string> date(const std::string& iso, std::string_view skeleton, const std::string& locale,
                                const std::string& timeZone);

} // namespace tandro::settings_dates

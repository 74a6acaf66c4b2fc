#pragma once

#include <optional>
#include <string_view>

#include "base/time/day.hpp"

namespace tandro::text {

/// The day of a service date: calendar_day::read() of its first 10 characters (graphemes), so
/// "2026-03-04T09:30:00Z" and "2026-1-5" read, the same calendar day in every zone.
std::optional<Day> leadingDay(std::string_view text);

} // namespace tandro::text

#pragma once

#include "base/time/wall_time.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::device {

/// The device layer's date forms: machine dates as ISO 8601 in UTC (what the Notes scripts exchange), and
/// days and times for people in one numeric pattern whatever the region settings say. Any thread.
namespace DeviceFormat {

/// "2025-03-01T14:05:09Z".
std::string iso(WallTime time);
/// "2025-03-01T14:05:09.250Z".
std::string isoFractional(WallTime time);
/// "2025-03-01" in the system's time zone.
std::string day(WallTime time);
/// "2025-03-01 14:05" (24-hour clock) in the system's time zone.
std::string stamp(WallTime time);

/// Either ISO form, else the first 10 characters as a day (midnight in the system's time zone).
std::optional<WallTime> date(const std::optional<std::string>& text);
/// Carriage returns become spaces, line feeds " ⏎ ".
std::string oneLine(std::string_view text);
/// At most `max` characters, then "…".
std::string clip(std::string_view text, std::size_t max);

} // namespace DeviceFormat

} // namespace tandro::device

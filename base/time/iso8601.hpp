#pragma once

#include "base/time/wall_time.hpp"

#include <optional>
#include <string>
#include <string_view>

// Internet date-times ("2024-05-01T09:30:00Z", "2024-05-01T09:30:00.250+02:00").
namespace tandro::iso8601 {

/// Parses a complete internet date-time: date, "T", time with optional fractional seconds (any number of
/// digits; beyond nanoseconds they are cut off), then "Z" or an offset "+HH:MM" / "+HHMM". Lower-case "t" and
/// "z" are accepted. Anything else, including out-of-range fields, gives nullopt.
std::optional<WallTime> parse(std::string_view text);

enum class Fraction { none, milliseconds };

/// UTC with "Z"; by default with milliseconds ("2024-05-01T07:30:00.250Z"); the time is cut to the
/// millisecond, never rounded up.
std::string format(WallTime time, Fraction fraction = Fraction::milliseconds);

} // namespace tandro::iso8601

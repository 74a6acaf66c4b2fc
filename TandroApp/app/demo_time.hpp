#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "base/time/wall_time.hpp"

#include <string>

namespace tandro::demo {

/// The instant of hour:minute, `daysAgo` calendar days before `now` in `zone`, as the service writes
/// times (UTC, milliseconds): the first valid time after a skipped hour, the first of a repeated one. The
/// demo's fixtures date what they show with it, so every screen tells one day.
std::string at(int hour, int minute, int daysAgo, const TimeZone& zone, WallTime now);
/// The same in the host's zone, now.
std::string at(int hour, int minute, int daysAgo);
/// The local date ("2026-12-28") of the demo's day, `daysAgo` calendar days before `now` in `zone`, as its
/// fixtures write it.
std::string date(int daysAgo, const TimeZone& zone, WallTime now);
/// The same in the host's zone, today.
std::string date(int daysAgo = 0);

} // namespace tandro::demo

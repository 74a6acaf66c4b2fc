#include "TandroApp/app/demo_time.hpp"

#include "base/async/clock.hpp"
#include "base/time/calendar.hpp"
#include "base/time/day.hpp"
#include "base/time/iso8601.hpp"

#include <chrono>
#include <optional>
#include <tuple>

namespace tandro::demo {

namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

auto wallKey(const DateComponents& c) {
    return std::make_tuple(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

// A wall time as seconds on a clock without zones.
seconds onWall(const DateComponents& c) {
    const std::chrono::sys_days day{std::chrono::year{c.year} / c.month / c.day};
    return day.time_since_epoch() + hours(c.hour) + minutes(c.minute) + seconds(c.second);
}

/// hour:minute of a local day: the first valid instant at or after it when the clock skips it, the
/// earlier instant when the clock repeats it.
std::optional<WallTime> settle(const Calendar& calendar, int year, int month, int day, int hour, int minute) {
    const auto guess = calendar.date(year, month, day, hour, minute);
    if (!guess)
        return std::nullopt;
    const auto wanted = std::make_tuple(year, month, day, hour, minute, 0);
    if (const DateComponents at = calendar.components(*guess); wallKey(at) == wanted) {
        WallTime first = *guess;
        // The wall clock repeats a time only where it went back within the three hours before: where it
        // ran on with the real one over them, no earlier instant shows the same time.
        if (onWall(calendar.components(*guess - hours(3))) == onWall(at) - hours(3))
            return first;
        for (auto back = minutes(15); back <= hours(3); back += minutes(15))
            if (wallKey(calendar.components(*guess - back)) == wanted)
                first = *guess - back;
        return first;
    }
    // Skipped: the earliest instant whose wall time is not before the one asked for.
    WallTime lo = *guess - hours(3), hi = *guess + hours(3);
    if (wallKey(calendar.components(lo)) >= wanted)
        return lo;
    while (hi - lo > seconds(1)) {
        const WallTime mid = lo + std::chrono::duration_cast<seconds>((hi - lo) / 2);
        if (wallKey(calendar.components(mid)) >= wanted)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

} // namespace

std::string at(int hour, int minute, int daysAgo, const TimeZone& zone, WallTime now) {
    const Calendar& calendar = zone.calendar();
    const WallTime day = calendar.addingDays(now, -daysAgo).value_or(now);
    const auto parts = calendar.components(day);
    const WallTime time = settle(calendar, parts.year, parts.month, parts.day, hour, minute).value_or(day);
    return iso8601::format(time, iso8601::Fraction::milliseconds);
}

std::string at(int hour, int minute, int daysAgo) {
    return at(hour, minute, daysAgo, TimeZone::current(), rt::clock().wall());
}

// The local calendar date itself: the UTC date of local noon is the day before in a zone 13 or 14 hours
// ahead.
std::string date(int daysAgo, const TimeZone& zone, WallTime now) {
    const Calendar& calendar = zone.calendar();
    const auto parts = calendar.components(calendar.addingDays(now, -daysAgo).value_or(now));
    return calendar_day::format(Day{std::chrono::year{parts.year} / parts.month / parts.day});
}

std::string date(int daysAgo) {
    return date(daysAgo, TimeZone::current(), rt::clock().wall());
}

} // namespace tandro::demo

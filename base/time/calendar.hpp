#pragma once

#include "base/time/day.hpp"
#include "base/time/wall_time.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// The fields of an instant on the Gregorian calendar in one time zone.
struct DateComponents {
    int year = 0;
    int month = 0; ///< 1-12
    int day = 0;   ///< 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int nanosecond = 0;
    int weekday = 0; ///< 1 = Sunday ... 7 = Saturday
    bool operator==(const DateComponents&) const = default;
};

/// Calendar arithmetic in a given time zone (ICU's Gregorian calendar). Copies share state; safe to use from
/// several threads.
class Calendar {
public:
    /// Throws std::invalid_argument for an identifier ICU does not know.
    explicit Calendar(std::string_view timeZoneId);

    const std::string& timeZoneId() const;

    // Results beyond the range of a WallTime (about 1678 to 2262) have no value.

    /// The first moment of the calendar day holding `time` (midnight, or the first valid time after it on a
    /// day whose midnight is skipped by a daylight-saving change).
    std::optional<WallTime> startOfDay(WallTime time) const;
    DateComponents components(WallTime time) const;
    /// The instant of a local date and time; out-of-range fields roll over (month 13 is January of the next
    /// year); a wall time skipped by a daylight-saving change moves forward by the gap.
    std::optional<WallTime> date(int year, int month, int day, int hour = 0, int minute = 0,
                                 int second = 0) const;
    /// The instant of a local date and time, for times a person picked: a time skipped by a daylight-saving
    /// change gives the first valid time after the gap, a time that occurs twice the first of the two.
    std::optional<WallTime> wallTime(int year, int month, int day, int hour, int minute) const;
    /// The same local time `days` calendar days later (earlier when negative), across daylight-saving
    /// changes.
    std::optional<WallTime> addingDays(WallTime time, int days) const;
    /// The local calendar day holding an instant.
    Day day(WallTime time) const;
    /// The instant of a local time on a calendar day, as wallTime(); none beyond the range of a WallTime.
    std::optional<WallTime> at(Day day, int hour = 0, int minute = 0) const;
    /// Whether two instants fall on the same local calendar day.
    bool isSameDay(WallTime a, WallTime b) const;

    /// The first day of the week in a locale (ICU identifier, "en_US", "fr_FR"): 1 = Sunday ... 7 = Saturday.
    static int firstWeekday(std::string_view localeId);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace tandro

#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/home/me_day.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// A closed range of instants: both bounds belong to it.
struct DayRange {
    WallTime lowerBound{};
    WallTime upperBound{};

    bool contains(WallTime t) const { return t >= lowerBound && t <= upperBound; }
    bool operator==(const DayRange&) const = default;
};

/// What the brief reads, gathered by the Home screen at each redraw.
struct BriefInput {
    std::string name{};
    WallTime now{};
    TimeZone zone;
    bool evening = false;
    WallTime dayStart{};
    /// Absent without an overview or when it has no bookings part.
    std::optional<std::vector<DayBooking>> bookings{};
    std::vector<MeDay::Event> me{};
    bool showBiz = false;
    std::int64_t replies = 0;
    std::int64_t bizNeeds = 0;
};

/// The rules of the person's day. Pure: the caller passes the current time; all calendar arithmetic is
/// Gregorian in the zone given.
namespace TodayRules {

struct ShownDay {
    bool evening = false;
    /// The day Home shows: today, or tomorrow from 17:00.
    DayRange range{};
    DayRange today{};
    bool operator==(const ShownDay&) const = default;
};

struct Snooze {
    WallTime at{};
    RemindWhen when = RemindWhen::evening;
    bool operator==(const Snooze&) const = default;
};

struct ReminderSplit {
    std::vector<MeDay::Reminder> due{};
    std::vector<MeDay::Reminder> later{};
    std::string when{};
    bool operator==(const ReminderSplit&) const = default;
};

struct HourSpan {
    int first = 8;
    int last = 20;
    bool operator==(const HourSpan&) const = default;
};

struct Span {
    WallTime start{};
    WallTime end{};
};

struct Lane {
    int lane = 0;
    int of = 1;
    bool operator==(const Lane&) const = default;
};

/// The minute of the day (17:00) from which the day's evening runs and Home shows the next day.
inline constexpr int eveningMinute = 17 * 60;

/// Hour × 60 + minute of the instant in the zone (0 to 1439); seconds are ignored.
int minuteOfDay(WallTime date, const TimeZone& zone);
/// The calendar date in the zone as "yyyy-mm-dd".
std::string ymd(WallTime date, const TimeZone& zone);
/// `minutes` after the start of the day `days` after the day of `now`; a step that gives no date keeps the
/// date it started from.
WallTime dayPoint(WallTime now, const TimeZone& zone, int days, int minutes);

ShownDay shownDay(WallTime now, const TimeZone& zone);
/// The first instant after `now` at which `shownDay` turns: 17:00 of the day (the next instant that exists
/// when the clocks skip it), else the start of the next day.
WallTime shownDayTurns(WallTime now, const TimeZone& zone);
Snooze snoozeTo(WallTime now, const TimeZone& zone, int briefHour);
ReminderSplit splitReminders(const std::vector<MeDay::Reminder>& reminders, WallTime now,
                             const TimeZone& zone, WallTime todayEnd);

/// The first booking still running or to come, else the last one; none for no bookings.
std::optional<DayBooking> nextBooking(const std::vector<DayBooking>& bookings, WallTime now);
/// The own event the brief speaks of: the first timed one not over, preferring one that closes bookings.
std::optional<MeDay::Event> briefMe(const std::vector<MeDay::Event>& events, WallTime now);
/// Bookings and own events as one timeline: all-day events first, then by start, a booking before an event
/// at the same start.
std::vector<DayItem> dayItems(const std::vector<DayBooking>& bookings,
                              const std::vector<MeDay::Event>& events);
/// The line under a reminder: when it was asked for.
std::string asked(WallTime date, WallTime now, const TimeZone& zone, const text::Locale& locale);
/// The brief's sentences, greeting first. Clock texts are in `locale`.
std::vector<std::string> brief(const BriefInput& input, const text::Locale& locale);
/// The first and last hour of the day grid: at least 8 to 20, widened to every timed item of the range.
HourSpan hourSpan(const std::vector<DayItem>& items, const TimeZone& zone, const DayRange& range);
/// Side-by-side lanes of overlapping spans, index-aligned with them.
std::vector<Lane> lanes(const std::vector<Span>& spans);

} // namespace TodayRules

} // namespace tandro

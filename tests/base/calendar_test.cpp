/*
 * Checks how a Calendar turns instants into local days and fields of a named time zone and back,
 * above all where daylight saving skips or repeats hours. Times are written as UTC text and read
 * by a helper, so expectations are exact instants. Results that a nanosecond instant cannot hold
 * come back as nullopt, while an unknown zone name throws from the constructor.
 */
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tandro;
using namespace std::chrono;

namespace {

// The text must be a valid instant, since the optional is dereferenced without a check.
WallTime utc(const char* text) {
    return *iso8601::parse(text);
}

} // namespace

TEST(Calendar, StartOfDayInTheGivenZone) {
    struct Case {
        const char* zone;
        const char* time;
        const char* start;
    };
    const Case cases[] = {
        {"UTC", "2024-05-01T09:30:00.123Z", "2024-05-01T00:00:00Z"},
        {"America/Toronto", "2024-05-01T02:00:00Z", "2024-04-30T04:00:00Z"},
        {"Asia/Tokyo", "2024-05-01T16:00:00Z", "2024-05-01T15:00:00Z"},
        {"Asia/Kolkata", "2024-05-01T00:00:00Z", "2024-04-30T18:30:00Z"},
        // Midnight did not exist on this day in São Paulo (clocks went from 00:00 to 01:00).
        {"America/Sao_Paulo", "2018-11-04T12:00:00Z", "2018-11-04T03:00:00Z"},
        // Midnight came twice here (clocks went from 01:00 back to 00:00): the day starts at the first one.
        {"America/Havana", "2024-11-03T04:30:00Z", "2024-11-03T04:00:00Z"},
        {"America/Havana", "2024-11-03T12:00:00Z", "2024-11-03T04:00:00Z"},
    };
    for (const auto& c : cases) {
        // 02:00Z on 1 May is still 22:00 on 30 April in Toronto (UTC-4), so that day began at
        // 04:00Z on 30 April.
        EXPECT_EQ(iso8601::format(*Calendar(c.zone).startOfDay(utc(c.time)), iso8601::Fraction::none),
                  c.start)
            << c.zone << " " << c.time;
    }
    // Clocks went on seven hours over New Year's midnight (from 17:00 on 31 December to 01:00): the day
    // starts where they came to.
    const std::string jump =
        hostTimeZoneId({"CTE-1AES6,M9.5.1,M9.4.1/3", "/nonexistent", "/nonexistent", "/nonexistent"});
    EXPECT_EQ(Calendar(jump).startOfDay(utc("1970-01-01T05:00:00Z")), utc("1970-01-01T00:00:00Z"));
}

TEST(Calendar, Components) {
    const Calendar paris("Europe/Paris");
    const auto t = utc("2024-03-31T01:30:15.250Z") + 7ns; // just after the spring change: 03:30 local
    // Paris moved to UTC+2 at 01:00Z, and the 250 ms and 7 ns add up in one nanosecond field.
    EXPECT_EQ(paris.components(t), (DateComponents{2024, 3, 31, 3, 30, 15, 250'000'007, 1}));
    const Calendar la("America/Los_Angeles");
    EXPECT_EQ(la.components(utc("2024-01-01T05:00:00Z")), (DateComponents{2023, 12, 31, 21, 0, 0, 0, 1}));
}

TEST(Calendar, DateFromLocalFields) {
    const Calendar toronto("America/Toronto");
    EXPECT_EQ(toronto.date(2024, 7, 1, 9, 15), utc("2024-07-01T13:15:00Z"));
    // Month 13 rolls over into January of the next year, whose midnight is 05:00Z at UTC-5.
    EXPECT_EQ(toronto.date(2024, 13, 1), utc("2025-01-01T05:00:00Z"));
    // 02:30 did not exist on 10 March 2024 in Toronto.
    EXPECT_EQ(toronto.date(2024, 3, 10, 2, 30), utc("2024-03-10T07:30:00Z"));
}

TEST(Calendar, AddingDaysKeepsTheLocalTimeAcrossDaylightSaving) {
    const Calendar toronto("America/Toronto");
    const auto before = utc("2024-03-09T14:00:00.000Z") + 42ns; // 09:00 EST
    // Clocks go forward that night, so 09:00 local is now 13:00Z: the step is 23 hours, not 24,
    // and the odd 42 ns survive.
    EXPECT_EQ(toronto.addingDays(before, 1), utc("2024-03-10T13:00:00.000Z") + 42ns);
    EXPECT_EQ(toronto.addingDays(before, -1), utc("2024-03-08T14:00:00Z") + 42ns);
    EXPECT_EQ(toronto.addingDays(before, 0), before);
    EXPECT_EQ(Calendar("UTC").addingDays(utc("2024-02-28T10:00:00Z"), 2), utc("2024-03-01T10:00:00Z"));
}

TEST(Calendar, ResultsBeyondTheInstantRangeHaveNoValue) {
    const Calendar behind("Etc/GMT+12"); // twelve hours behind UTC
    const Calendar utcCalendar("UTC");
    // The local day began before the earliest instant (1677-09-21T00:12:43.145Z).
    EXPECT_EQ(behind.startOfDay(utc("1677-09-21T00:12:44Z")), std::nullopt);
    // Even at UTC this day has no start, as its midnight lies almost 13 minutes before the
    // earliest instant.
    EXPECT_EQ(utcCalendar.startOfDay(utc("1677-09-21T00:12:44Z")), std::nullopt);
    EXPECT_EQ(utcCalendar.startOfDay(utc("1677-09-22T10:00:00Z")), utc("1677-09-22T00:00:00Z"));
    EXPECT_EQ(utcCalendar.startOfDay(WallTime::max()), utc("2262-04-11T00:00:00Z"));
    // The latest instant is 2262-04-11T23:47:16.854775807Z.
    EXPECT_EQ(utcCalendar.addingDays(utc("2262-04-11T23:47:15Z"), 1), std::nullopt);
    EXPECT_EQ(utcCalendar.addingDays(utc("2262-04-10T23:47:15Z"), 1), utc("2262-04-11T23:47:15Z"));
    // Moving by zero days is valid even at the extremes, though the midnight of the earliest day
    // has no value.
    EXPECT_EQ(utcCalendar.addingDays(WallTime::max(), 0), WallTime::max());
    EXPECT_EQ(utcCalendar.addingDays(WallTime::min(), 0), WallTime::min());
    EXPECT_EQ(utcCalendar.addingDays(WallTime::min(), -1), std::nullopt);
    EXPECT_EQ(utcCalendar.addingDays(utc("2024-01-01T00:00:00Z"), 1'000'000), std::nullopt);
    EXPECT_EQ(utcCalendar.date(9999, 1, 1), std::nullopt);
    EXPECT_EQ(utcCalendar.date(1000, 1, 1), std::nullopt);
    EXPECT_EQ(utcCalendar.components(WallTime::min()).year, 1677);
}

TEST(Calendar, SameDay) {
    const Calendar tokyo("Asia/Tokyo");
    // Midnight in Tokyo (UTC+9) is 15:00Z, so these two are the first and last second of 2 May
    // there.
    EXPECT_TRUE(tokyo.isSameDay(utc("2024-05-01T15:00:00Z"), utc("2024-05-02T14:59:59Z")));
    EXPECT_FALSE(tokyo.isSameDay(utc("2024-05-01T14:59:59Z"), utc("2024-05-01T15:00:00Z")));
}

TEST(Calendar, UnknownZonesAreRefused) {
    EXPECT_THROW(Calendar("Mars/Olympus"), std::invalid_argument);
    // An empty name is refused too, not taken as UTC or the system zone.
    EXPECT_THROW(Calendar(""), std::invalid_argument);
    EXPECT_TRUE(isKnownTimeZone("Europe/London"));
    EXPECT_TRUE(isKnownTimeZone("UTC"));
    EXPECT_FALSE(isKnownTimeZone("Nowhere/Land"));
    EXPECT_EQ(Calendar("Europe/London").timeZoneId(), "Europe/London");
}

TEST(Calendar, SystemTimeZoneIsKnown) {
    EXPECT_TRUE(isKnownTimeZone(systemTimeZoneId()));
}

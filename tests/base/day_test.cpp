/*
 * Checks calendar days that carry no time or zone: reading them from text, writing them, moving
 * them and showing them in a locale, then converting between them and instants through a Calendar.
 * The strict parse wants exactly the form 2026-01-05, while read accepts three integers between
 * dashes and leadingDay applies that to the first ten characters. A day counts whole days, so
 * years such as 999 or 2263 are valid here although a nanosecond instant cannot hold them.
 */
#include "base/text/date_formatter.hpp"
#include "base/text/leading_day.hpp"
#include "base/time/calendar.hpp"
#include "base/time/day.hpp"
#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace std::chrono;

TEST(CalendarDay, ReadsOnlyDaysThatExist) {
    struct Case {
        const char* text;
        std::optional<Day> day;
    };
    const Case cases[] = {
        {"2026-02-28", sys_days{year{2026} / 2 / 28}},
        {"2024-02-29", sys_days{year{2024} / 2 / 29}},
        {"0999-12-31", sys_days{year{999} / 12 / 31}},
        {"0000-01-01", sys_days{year{0} / 1 / 1}},
        {"9999-12-31", sys_days{year{9999} / 12 / 31}},
        {"2263-01-01", sys_days{year{2263} / 1 / 1}},
        // A day that does not exist is no day, never the one after it.
        {"2026-02-30", std::nullopt},
        {"2025-02-29", std::nullopt},
        {"2026-04-31", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-01-00", std::nullopt},
        {"2026-1-05", std::nullopt},
        {"+2026-01-05", std::nullopt},
        {"2026-01-05 ", std::nullopt},
        {"2026/01/05", std::nullopt},
        {"2026-01-0x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calendar_day::parse(c.text), c.day) << c.text;
}

TEST(CalendarDay, ReadsDayTextsAsPiecesBetweenDashes) {
    struct Case {
        const char* text;
        std::optional<Day> read;    // the whole text
        std::optional<Day> leading; // its first 10 characters
    };
    // sys_days does not refuse a day past the month's end but rolls it over (30 February 2026
    // becomes 2 March), so the expected days given here must be real ones.
    const auto d = [](int y, unsigned m, unsigned day) {
        return std::optional<Day>(sys_days{year{y} / m / day});
    };
    const std::optional<Day> none;
    // The two results differ where the cut falls inside the text: "-2026-12-24-" is cut to
    // "-2026-12-2", which reads as 2 December, and "2026--12--24" to "2026--12--", which has just
    // two integers left. In "2026-03-04T09:30:00Z" the cut is what removes the time, since
    // "04T09:30:00Z" is no integer.
    const Case cases[] = {
        {"2026-03-04", d(2026, 3, 4), d(2026, 3, 4)},
        {"2026-3-4", d(2026, 3, 4), d(2026, 3, 4)},
        {"2026--12--24", d(2026, 12, 24), none},
        {"-2026-12-24-", d(2026, 12, 24), d(2026, 12, 2)},
        {"2026-012-9", d(2026, 12, 9), d(2026, 12, 9)},
        {"2026-+3-4", d(2026, 3, 4), d(2026, 3, 4)},
        {"0999-12-31", d(999, 12, 31), d(999, 12, 31)},
        // Pieces that are not integers are dropped, so only three integers make a day.
        {"2026-x-3-4", d(2026, 3, 4), d(2026, 3, 4)},
        {"2026-03-x-04", d(2026, 3, 4), none},
        {"2026-03-04T09:30:00Z", none, d(2026, 3, 4)},
        {"2026-12-9T10:00", none, none},
        {"2026-1-5 noon", none, none},
        {"2026-1-5T1", none, none},
        {"2026-1-5 ", none, none},
        {"2026-03-04x", none, d(2026, 3, 4)},
        // Days that do not exist stay refused, never a neighbour.
        {"2026-02-30", none, none},
        {"2025-2-29", none, none},
        {"2026-13-1", none, none},
        {"2026-0-10", none, none},
        {"2026-1-0", none, none},
        {"99999-1-1", none, none},
        {"99999999999999999999-1-1", none, none},
        // A piece of digits is a number however long.
        {"2026-03-04-1234567890123456789", none, d(2026, 3, 4)},
        {"1234567890123456789-2026-03-04", none, none},
        {"2026-03-04-000000000000000000000000", none, d(2026, 3, 4)},
        {"00000000000000000000002026-3-4", d(2026, 3, 4), none},
        {"2026-12", none, none},
        {"2026-12-24-1", none, d(2026, 12, 24)},
        {"2026- 3-4", none, none},
        {"2026/03/04", none, none},
        {"soon", none, none},
        {"", none, none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calendar_day::read(c.text), c.read) << c.text;
        EXPECT_EQ(text::leadingDay(c.text), c.leading) << c.text;
    }
    // The first 10 characters, not bytes.
    EXPECT_EQ(text::leadingDay("\u00E9-2026-1-5"), d(2026, 1, 5));
}

TEST(CalendarDay, WritesAndMovesAnyDay) {
    EXPECT_EQ(calendar_day::format(sys_days{year{999} / 12 / 31} + days{1}), "1000-01-01");
    // One day past the date of the latest instant, which day arithmetic crosses freely.
    EXPECT_EQ(calendar_day::format(sys_days{year{2262} / 4 / 11} + days{1}), "2262-04-12");
    EXPECT_EQ(calendar_day::format(sys_days{year{1677} / 9 / 21} - days{1}), "1677-09-20");
    // A day before year 0 is written so that it reads as no day, never as one of year 1.
    EXPECT_EQ(calendar_day::format(sys_days{year{-1} / 12 / 31}), "\u22120001-12-31");
    // The year's sign is U+2212, not a dash. With a dash, "-0001-12-31" would split into 1, 12 and
    // 31 and read as a day of year 1; as it is, the first piece is no integer and is dropped,
    // leaving two.
    EXPECT_EQ(calendar_day::read(calendar_day::format(sys_days{year{0} / 1 / 1} - days{1})), std::nullopt);
    EXPECT_EQ(calendar_day::read(calendar_day::format(sys_days{year{-2026} / 3 / 4})), std::nullopt);
    EXPECT_EQ(calendar_day::format(sys_days{year{10000} / 1 / 1}), "+10000-01-01");
    // make refuses a day or month out of range, where Calendar::date rolls month 13 over into the
    // next year.
    EXPECT_EQ(calendar_day::make(2026, 2, 30), std::nullopt);
    EXPECT_EQ(calendar_day::make(2026, 14, 1), std::nullopt);
    EXPECT_EQ(calendar_day::make(2026, 3, 2), sys_days{year{2026} / 3 / 2});
}

TEST(CalendarDay, FormatsTheSameDayInEveryZoneAndCentury) {
    const text::Locale en("en_US");
    struct Case {
        Day day;
        const char* zone;
        const char* expected;
    };
    const Case cases[] = {
        // The proleptic Gregorian weekday: 31 Dec 999 was a Tuesday on it (a Sunday on the Julian calendar).
        {sys_days{year{999} / 12 / 31}, "UTC", "Tue, Dec 31, 999"},
        {sys_days{year{2263} / 1 / 1}, "UTC", "Thu, Jan 1, 2263"},
        {sys_days{year{1600} / 3 / 1}, "UTC", "Wed, Mar 1, 1600"},
        {sys_days{year{2026} / 12 / 31}, "Pacific/Kiritimati", "Thu, Dec 31, 2026"},
        {sys_days{year{2026} / 12 / 31}, "Pacific/Pago_Pago", "Thu, Dec 31, 2026"},
        // A day whose midnight is skipped (São Paulo, 2018) is still itself.
        {sys_days{year{2018} / 11 / 4}, "America/Sao_Paulo", "Sun, Nov 4, 2018"},
    };
    // The zone must not shift the day: Kiritimati (UTC+14) and Pago Pago (UTC-11) are 25 hours
    // apart, yet both show 31 December.
    for (const auto& c : cases)
        EXPECT_EQ(text::DateFormatter::fromSkeleton("yEEEMMMd", en, c.zone).format(c.day), c.expected)
            << c.zone << " " << calendar_day::format(c.day);
    // This skeleton has no y, so the text leaves out the year.
    EXPECT_EQ(text::formatDay(sys_days{year{999} / 12 / 31}, "EEEMMMd", en), "Tue, Dec 31");
}

TEST(CalendarDay, CalendarDaysOfInstantsInAZone) {
    const Calendar toronto("America/Toronto");
    // 04:30Z is 23:30 on the evening before at UTC-5.
    EXPECT_EQ(toronto.day(*iso8601::parse("2026-01-16T04:30:00Z")), sys_days{year{2026} / 1 / 15});
    // The second argument is the local hour: noon in Toronto is 17:00Z.
    EXPECT_EQ(toronto.at(sys_days{year{2026} / 1 / 15}, 12), iso8601::parse("2026-01-15T17:00:00Z"));
    // Valid days, but their midnights lie outside the instants' range of about 1677 to 2262.
    EXPECT_EQ(toronto.at(sys_days{year{999} / 12 / 31}), std::nullopt);
    EXPECT_EQ(toronto.at(sys_days{year{2263} / 1 / 1}), std::nullopt);
}

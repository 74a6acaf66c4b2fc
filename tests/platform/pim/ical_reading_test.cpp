#include "platform/pim/ical_reading.hpp"

#include "base/time/iso8601.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <glib.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace tandro::platform {
namespace {

WallTime at(const char* text) {
    return *iso8601::parse(text);
}

std::string shown(WallTime time) {
    return iso8601::format(time, iso8601::Fraction::none);
}

std::string event(const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:e\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:Tick\r\n" + lines + "END:VEVENT\r\n";
}

std::vector<CalendarEvent> read(const std::string& text, WallTime from, WallTime to,
                                const ical::Expansion& expansion = {}) {
    std::vector<CalendarEvent> out;
    ical::eachComponent(text, false, [&](_ICalComponent* component) {
        auto found = ical::occurrences(component, "Mine", from, to, expansion);
        out.insert(out.end(), found.begin(), found.end());
    });
    return out;
}

std::vector<Reminder> tasks(const std::string& text) {
    std::vector<Reminder> out;
    ical::eachComponent(text, true,
                        [&](_ICalComponent* task) { out.push_back(ical::reminder(task, "List")); });
    return out;
}

// Mended: reading a time with a zone no longer frees the zone libical lends, so the times read after it
// (floating ones in the local zone too) keep their year.
TEST(ICalReading, ReadingZonedTimesLeavesTheSharedZonesAlone) {
    const WallTime from = at("2026-12-01T00:00:00Z");
    for (int i = 0; i < 3; ++i) {
        const auto utc = read(event("DTSTART:20261201T090000Z\r\nDTEND:20261201T100000Z\r\n"), from,
                              from + std::chrono::hours(24));
        ASSERT_EQ(utc.size(), 1u);
        EXPECT_EQ(utc[0].start, at("2026-12-01T09:00:00Z"));
        const auto floating = read(event("DTSTART:20261201T120000\r\nDTEND:20261201T130000\r\n"),
                                   from - std::chrono::hours(24), from + std::chrono::hours(48));
        ASSERT_EQ(floating.size(), 1u);
        EXPECT_LT(std::chrono::abs(floating[0].start - at("2026-12-01T12:00:00Z")), std::chrono::hours(15));
    }
}

// Mended: a time no instant holds (after 2262 or before 1677) gives no instant instead of wrapping round.
TEST(ICalReading, TimesOutsideTheInstantRangeGiveNone) {
    const auto due = tasks("BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Far\r\nDUE:22630101T000000Z\r\nEND:VTODO\r\n"
                           "BEGIN:VTODO\r\nUID:t2\r\nSUMMARY:Old\r\nDUE:16000101T000000Z\r\nEND:VTODO\r\n"
                           "BEGIN:VTODO\r\nUID:t3\r\nSUMMARY:Soon\r\nDUE:20261203T180000Z\r\nEND:VTODO\r\n");
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[0].due, std::nullopt);
    EXPECT_EQ(due[1].due, std::nullopt);
    EXPECT_EQ(due[2].due, at("2026-12-03T18:00:00Z"));
    const WallTime from = at("2026-12-01T00:00:00Z");
    EXPECT_TRUE(read(event("DTSTART:20261201T090000Z\r\nDTEND:22630101T000000Z\r\n"), from,
                     from + std::chrono::hours(24))
                    .empty());
}

// Mended: an event that recurs every second (or every few minutes) since years ago is expanded inside the
// asked window only: each occurrence once, on the rule's own grid, and within the cap.
TEST(ICalReading, FrequentRecurrencesExpandOnlyInsideTheWindow) {
    const WallTime from = at("2026-12-01T09:00:00Z");
    const struct {
        const char* name;
        std::string lines;
        std::chrono::seconds window;
        std::chrono::seconds step;
        std::size_t count;
    } cases[] = {
        {"every second since 2000",
         "DTSTART:20000101T000000Z\r\nDTEND:20000101T000001Z\r\nRRULE:FREQ=SECONDLY\r\n",
         std::chrono::seconds(1800), std::chrono::seconds(1), 1801},
        {"every seven minutes since 2000",
         "DTSTART:20000101T000300Z\r\nDTEND:20000101T000400Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=7\r\n",
         std::chrono::seconds(86400), std::chrono::seconds(420), 206},
        {"daily at two hours since 1900",
         "DTSTART:19000101T080000Z\r\nDTEND:19000101T083000Z\r\nRRULE:FREQ=DAILY;BYHOUR=8,20\r\n",
         std::chrono::seconds(7 * 86400), std::chrono::seconds(0), 14},
        // Each piece's rule ends at the piece's end, however far its zone is from UTC, or on the clock face.
        {"every seven minutes in the farthest east",
         "DTSTART;TZID=Pacific/"
         "Kiritimati:20000101T000300\r\nDURATION:PT1M\r\nRRULE:FREQ=MINUTELY;INTERVAL=7\r\n",
         std::chrono::seconds(86400), std::chrono::seconds(420), 206},
        {"every seven minutes in the farthest west",
         "DTSTART;TZID=Etc/GMT+12:20000101T000300\r\nDURATION:PT1M\r\nRRULE:FREQ=MINUTELY;INTERVAL=7\r\n",
         std::chrono::seconds(86400), std::chrono::seconds(420), 206},
        {"every seven minutes, floating",
         "DTSTART:20000101T000300\r\nDURATION:PT1M\r\nRRULE:FREQ=MINUTELY;INTERVAL=7\r\n",
         std::chrono::seconds(86400), std::chrono::seconds(420), 206},
        {"every second until ten past",
         "DTSTART:20000101T000000Z\r\nRRULE:FREQ=SECONDLY;UNTIL=20261201T091000Z\r\n",
         std::chrono::seconds(1800), std::chrono::seconds(1), 601},
    };
    for (const auto& c : cases) {
        const auto found = read(event(c.lines), from, from + c.window);
        EXPECT_NEAR(static_cast<double>(found.size()), static_cast<double>(c.count), 1.0) << c.name;
        for (std::size_t i = 1; i < found.size(); ++i) {
            ASSERT_LT(found[i - 1].start, found[i].start) << c.name;
            if (c.step.count() > 0) {
                EXPECT_EQ(found[i].start - found[i - 1].start, c.step) << c.name;
            }
        }
        ASSERT_FALSE(found.empty()) << c.name;
        EXPECT_LE(found.front().start, from + std::max(c.step, std::chrono::seconds(43200))) << c.name;
        EXPECT_GE(found.front().end, from) << c.name;
        EXPECT_LE(found.back().start, from + c.window) << c.name;
    }
    const std::string everySecond =
        event("DTSTART:20000101T000000Z\r\nDTEND:20000101T000001Z\r\nRRULE:FREQ=SECONDLY\r\n");
    EXPECT_EQ(read(everySecond, from, from + std::chrono::hours(24),
                   {.cap = 100, .stop = {}, .zones = nullptr, .spent = {}, .pause = {}})
                  .size(),
              100u);
    EXPECT_TRUE(read(everySecond, from, from + std::chrono::hours(24),
                     {.cap = 5000, .stop = [] { return true; }, .zones = nullptr, .spent = {}, .pause = {}})
                    .empty());
    // A rule with a count ends where it ends, however long ago.
    const std::string three =
        event("DTSTART:20000101T000000Z\r\nDTEND:20000101T000001Z\r\nRRULE:FREQ=MINUTELY;COUNT=3\r\n");
    EXPECT_TRUE(read(three, from, from + std::chrono::hours(1)).empty());
    EXPECT_EQ(read(three, at("2000-01-01T00:00:00Z"), at("2000-01-01T01:00:00Z")).size(), 3u);
}

// A whole-day event whose rule steps by seconds or minutes names each day of a month's window once: every
// day, none twice, however many of its times fall on it.
TEST(ICalReading, AWholeDayEventOfARuleWithinTheDayNamesEachDayOnce) {
    const WallTime from = at("2026-12-01T12:00:00Z"), to = at("2026-12-31T12:00:00Z");
    for (const char* rule : {"FREQ=SECONDLY", "FREQ=MINUTELY", "FREQ=MINUTELY;INTERVAL=7", "FREQ=HOURLY"}) {
        SCOPED_TRACE(rule);
        const auto days = read(event("DTSTART;VALUE=DATE:20261101\r\nDTEND;VALUE=DATE:20261102\r\nRRULE:" +
                                     std::string(rule) + "\r\n"),
                               from, to);
        ASSERT_GE(days.size(), 30u);
        EXPECT_LE(days.size(), 32u);
        EXPECT_LE(days.front().start, from);
        EXPECT_GE(days.back().end, to);
        for (std::size_t i = 1; i < days.size(); ++i)
            EXPECT_EQ(days[i].start - days[i - 1].start, std::chrono::hours(24)) << shown(days[i].start);
    }
}

// An event of seconds from before the first instant that lasts past the last one has no occurrence an
// instant holds: a read with the default bounds ends, with none, as does one whose window is the whole range.
TEST(ICalReading, AnEventOfSecondsOverTheWholeInstantRangeIsReadToItsEnd) {
    for (const char* rule : {"FREQ=SECONDLY", "FREQ=MINUTELY", "FREQ=SECONDLY;COUNT=1000000000"}) {
        SCOPED_TRACE(rule);
        const std::string lines =
            "DTSTART:15000101T000000Z\r\nDTEND:24000101T000000Z\r\nRRULE:" + std::string(rule) + "\r\n";
        EXPECT_TRUE(read(event(lines), at("2026-12-01T00:00:00Z"), at("2026-12-02T00:00:00Z")).empty());
        EXPECT_TRUE(read(event(lines), WallTime::min(), WallTime::max()).empty());
    }
    // One that starts before the first instant and ends within the range: its occurrences from there on.
    ical::Expansion three;
    three.cap = 3;
    const auto held =
        read(event("DTSTART:16000101T000000Z\r\nDTEND:20000101T000000Z\r\nRRULE:FREQ=SECONDLY\r\n"),
             at("2026-12-01T00:00:00Z"), at("2026-12-02T00:00:00Z"), three);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_LT(held.front().start, at("1700-01-01T00:00:00Z"));
    EXPECT_EQ(held[1].start - held[0].start, std::chrono::seconds(1));
}

// Mended: an event from before the first instant that lasts past the last one, read over a short window,
// was walked in empty pieces from its start to the window, some hundreds of thousands of them and a line of
// the library's complaint for each. It is one occurrence, read once: no instant holds its end, so it is left
// out, at once.
TEST(ICalReading, AnEventOverTheWholeInstantRangeIsOneOccurrenceReadOnce) {
    for (const char* lines : {"DTSTART:16000101T000000Z\r\nDURATION:P300000D\r\n",
                              "DTSTART:16000101T000000Z\r\nDTEND:24000101T000000Z\r\n",
                              "DTSTART;VALUE=DATE:16000101\r\nDURATION:P300000D\r\n"}) {
        SCOPED_TRACE(lines);
        std::size_t asked = 0;
        ical::Expansion expansion;
        expansion.spent = [&asked] { return ++asked > 1000000; };
        bool cut = false;
        expansion.cut = &cut;
        const WallTime from = at("2026-12-01T12:00:00Z");
        EXPECT_TRUE(read(event(lines), from, from + std::chrono::minutes(1), expansion).empty());
        EXPECT_LE(asked, 1u) << "read in one piece";
        EXPECT_FALSE(cut);
        EXPECT_TRUE(read(event(lines), WallTime::min(), WallTime::max(), expansion).empty());
    }
    // One of them that ends within the range: read in one piece too, and left out all the same, since no
    // instant holds its start.
    std::size_t asked = 0;
    ical::Expansion expansion;
    expansion.spent = [&asked] { return ++asked > 1000000; };
    const WallTime from = at("2026-12-01T12:00:00Z");
    EXPECT_TRUE(read(event("DTSTART:16000101T000000Z\r\nDURATION:P200000D\r\n"), from,
                     from + std::chrono::minutes(1), expansion)
                    .empty());
    EXPECT_LE(asked, 1u);
}

// Mended: a rule that never falls (a day none of its months has: RFC 5545 leaves such days out) gives its
// start alone, and libical is not left to search for its next occurrence second by second, for ever.
TEST(ICalReading, ARuleThatNeverFallsGivesItsStartAlone) {
    const WallTime from = at("2026-12-01T00:00:00Z");
    const char* rules[] = {
        "FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30",
        "FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30",
        "FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30",
        "FREQ=SECONDLY;INTERVAL=7;BYMONTH=4,6,9,11;BYMONTHDAY=31,-31;UNTIL=20300101T000000Z",
        "FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=-30",
        "FREQ=SECONDLY;COUNT=5;BYMONTH=2;BYMONTHDAY=30",
        "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=31",
        // Counted, and never falling for lists of other days: walked to the window's end, not on.
        "FREQ=MINUTELY;COUNT=2;BYMONTH=2;BYYEARDAY=1",
        "FREQ=HOURLY;COUNT=3;BYMONTH=6;BYYEARDAY=1,-1",
        // A day of the year none of its months holds: the 366th is in December, the 59th in February, the
        // 366th from the end on 1 January.
        "FREQ=SECONDLY;BYYEARDAY=366;BYMONTH=1",
        "FREQ=HOURLY;BYMONTH=3;BYYEARDAY=59",
        "FREQ=SECONDLY;BYYEARDAY=-366;BYMONTH=12",
        // A day of the month against a day of the year: the first of the year is no 2nd, the 32nd no 2nd.
        "FREQ=MINUTELY;BYYEARDAY=1;BYMONTHDAY=2",
        "FREQ=YEARLY;BYYEARDAY=32;BYMONTHDAY=2,-1",
    };
    for (const char* rule : rules)
        for (const auto window : {std::chrono::hours(48), std::chrono::hours(24 * 400)}) {
            const std::string line = std::string("RRULE:") + rule + "\r\n";
            EXPECT_TRUE(read(event("DTSTART:20000101T000000Z\r\n" + line), from, from + window).empty())
                << rule;
            const auto started =
                read(event("DTSTART;TZID=Europe/Berlin:20261201T090000\r\n" + line), from, from + window);
            ASSERT_EQ(started.size(), 1u) << rule;
            EXPECT_EQ(started[0].start, at("2026-12-01T08:00:00Z")) << rule;
        }
    // Beside a rule that falls, that one's occurrences.
    EXPECT_EQ(read(event("DTSTART:20261201T090000Z\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\r\n"
                         "RRULE:FREQ=DAILY;COUNT=3\r\n"),
                   from, from + std::chrono::hours(48))
                  .size(),
              2u);
}

// Mended: a rule that seldom falls (every second of a 29 February) is walked no further than the piece asked
// for, so an event's share ends it; one with a count is walked a bounded way from its start.
TEST(ICalReading, ARuleThatSeldomFallsIsWalkedNoFurtherThanAsked) {
    const WallTime from = at("2026-12-01T00:00:00Z");
    const ical::Expansion share{
        .cap = 5000, .stop = {}, .zones = nullptr, .spent = [] { return true; }, .pause = {}};
    EXPECT_TRUE(read(event("DTSTART:20251201T000000Z\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=29\r\n"),
                     from, from + std::chrono::hours(48), share)
                    .empty());
    EXPECT_TRUE(
        read(event("DTSTART:20010101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=3;BYMONTH=2;BYMONTHDAY=29\r\n"),
             from, from + std::chrono::hours(48))
            .empty());
    // Within its walk, a counted rule that seldom falls gives its occurrences.
    EXPECT_EQ(
        read(event("DTSTART:20280229T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=3;BYMONTH=2;BYMONTHDAY=29\r\n"),
             at("2028-02-28T00:00:00Z"), at("2028-03-01T00:00:00Z"))
            .size(),
        3u);
}

// Mended: a counted rule's walk is measured in the steps libical takes, so a weekly meeting at a listed hour
// and minute keeps every meeting of its count, not those of its first weeks alone.
TEST(ICalReading, ACountedRuleWithListedTimesKeepsEveryOccurrenceOfItsCount) {
    for (const char* rule : {"FREQ=WEEKLY;COUNT=12;BYDAY=TU;BYHOUR=10;BYMINUTE=30",
                             "FREQ=WEEKLY;COUNT=12;BYDAY=TU;BYHOUR=10;BYMINUTE=30;BYSECOND=0"}) {
        const std::string lines =
            std::string("DTSTART;TZID=Europe/Berlin:20261103T103000\r\nRRULE:") + rule + "\r\n";
        const auto fifth = read(event(lines), at("2026-12-08T00:00:00Z"), at("2026-12-10T00:00:00Z"));
        ASSERT_EQ(fifth.size(), 1u) << rule;
        EXPECT_EQ(fifth[0].start, at("2026-12-08T09:30:00Z")) << rule;
        EXPECT_EQ(read(event(lines), at("2027-01-19T00:00:00Z"), at("2027-01-21T00:00:00Z")).size(), 1u)
            << rule;
        EXPECT_TRUE(read(event(lines), at("2027-01-26T00:00:00Z"), at("2027-01-28T00:00:00Z")).empty())
            << rule;
    }
}

/// Counts the warnings and criticals the libraries log (a failed assertion of libecal) while it lives.
class LibraryWarnings {
public:
    LibraryWarnings() { previous_ = g_log_set_default_handler(&LibraryWarnings::count, this); }
    ~LibraryWarnings() { g_log_set_default_handler(previous_, nullptr); }
    int seen = 0;

private:
    static void count(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer self) {
        if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
            ++static_cast<LibraryWarnings*>(self)->seen;
            ADD_FAILURE() << (domain ? domain : "") << ": " << message;
        }
    }
    GLogFunc previous_ = nullptr;
};

// Mended: the expansion counts in seconds with its pieces bounded by the window, so yearly events, windows
// of hundreds of days and starts centuries away (a birthday stored in 1604) read without overflow, and
// without the library's assertions.
TEST(ICalReading, YearlyEventsLongWindowsAndFarStartsReadInSeconds) {
    const WallTime from = at("2026-12-01T00:00:00Z");
    const struct {
        const char* name;
        std::string lines;
        std::chrono::hours window;
        std::size_t count;
        const char* first;
    } cases[] = {
        {"a birthday since 1990, for a day", "DTSTART:19901201T120000Z\r\nRRULE:FREQ=YEARLY\r\n",
         std::chrono::hours(24), 1, "2026-12-01T12:00:00Z"},
        {"a birthday without a year, for 400 days",
         "DTSTART:16041202T120000Z\r\nDTEND:16041202T130000Z\r\nRRULE:FREQ=YEARLY\r\n",
         std::chrono::hours(24 * 400), 2, "2026-12-02T12:00:00Z"},
        {"a day's birthday without a year", "DTSTART;VALUE=DATE:16041202\r\nRRULE:FREQ=YEARLY\r\n",
         std::chrono::hours(24 * 30), 1, nullptr},
        {"weekly since 1700, for a fortnight",
         "DTSTART:17000104T090000Z\r\nDTEND:17000104T100000Z\r\nRRULE:FREQ=WEEKLY\r\n",
         std::chrono::hours(24 * 14), 2, nullptr},
        {"a plain event in a 200-day window", "DTSTART:20270301T090000Z\r\nDTEND:20270301T100000Z\r\n",
         std::chrono::hours(24 * 200), 1, "2027-03-01T09:00:00Z"},
        {"monthly for 400 days",
         "DTSTART:20260115T090000Z\r\nDTEND:20260115T100000Z\r\nRRULE:FREQ=MONTHLY\r\n",
         std::chrono::hours(24 * 400), 13, "2026-12-15T09:00:00Z"},
    };
    for (const auto& c : cases) {
        LibraryWarnings warnings;
        const auto found = read(event(c.lines), from, from + c.window);
        ASSERT_EQ(found.size(), c.count) << c.name;
        if (c.first) {
            EXPECT_EQ(found.front().start, at(c.first)) << c.name;
        }
        for (const auto& one : found)
            EXPECT_TRUE(one.end >= from && one.start <= from + c.window) << c.name;
        EXPECT_EQ(warnings.seen, 0) << c.name;
    }
}

// Mended: a backslash before a character no escape names keeps the character (libical made it a space,
// breaking a non-ASCII one), and every text leaves as UTF-8.
TEST(ICalReading, TextsKeepTheirCharactersAndAreUTF8) {
    const WallTime from = at("2026-12-01T00:00:00Z");
    const auto found =
        read("BEGIN:VEVENT\r\nUID:e\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:Caf\\\u00e9\r\n"
             "DTSTART:20261201T090000Z\r\nDTEND:20261201T100000Z\r\n"
             "LOCATION;ALTREP=\"x:y\":C:\\Users\\\u00c9mile\r\nDESCRIPTION:a \\\\ b \\, \xff\\n\r\n"
             " \\Uwe\\tx\r\nEND:VEVENT\r\n",
             from, from + std::chrono::hours(24));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].title, "Caf\u00e9");
    EXPECT_EQ(found[0].location, "C:Users\u00c9mile");
    EXPECT_EQ(found[0].notes, "a \\ b , \uFFFD\nUwe\tx");
}

// Every rule of an event is read, each start once and in order, within the same window and cap however
// often one of them recurs; a rule without a frequency is none.
TEST(ICalReading, EveryRuleOfAnEventIsRead) {
    const WallTime from = at("2026-12-01T00:00:00Z"); // a Tuesday
    const std::string times = "DTSTART:20261201T090000Z\r\nDTEND:20261201T100000Z\r\n";
    const struct {
        const char* name;
        std::string rules;
        std::size_t cap;
        std::vector<const char*> starts;
        std::size_t count;
    } cases[] = {
        {"one", "RRULE:FREQ=WEEKLY;BYDAY=TU\r\n", 5000, {"2026-12-01T09:00:00Z", "2026-12-08T09:00:00Z"}, 2},
        {"two",
         "RRULE:FREQ=WEEKLY;BYDAY=TU\r\nRRULE:FREQ=WEEKLY;BYDAY=TH\r\n",
         5000,
         {"2026-12-01T09:00:00Z", "2026-12-03T09:00:00Z", "2026-12-08T09:00:00Z", "2026-12-10T09:00:00Z"},
         4},
        {"three, two of them alike, and a broken one",
         "RRULE:FREQ=WEEKLY;BYDAY=TU\r\nRRULE:FREQ=FOO\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=12\r\n"
         "RRULE:FREQ=DAILY;INTERVAL=7\r\n",
         5000,
         {"2026-12-01T09:00:00Z", "2026-12-08T09:00:00Z", "2026-12-12T09:00:00Z"},
         3},
        {"a counted one and one every second, within the cap",
         "RRULE:FREQ=DAILY;COUNT=3\r\nRRULE:FREQ=SECONDLY;INTERVAL=60\r\nRRULE:FREQ=SECONDLY\r\n",
         300,
         {"2026-12-01T09:00:00Z", "2026-12-01T09:00:01Z"},
         300},
        {"every second twice, and more",
         "RRULE:FREQ=SECONDLY\r\nRRULE:FREQ=HOURLY\r\nRRULE:FREQ=SECONDLY\r\n",
         5000,
         {"2026-12-01T09:00:00Z"},
         5000},
    };
    for (const auto& c : cases) {
        const auto found = read(event(times + c.rules), from, from + std::chrono::days(14),
                                {.cap = c.cap, .stop = {}, .zones = nullptr, .spent = {}, .pause = {}});
        ASSERT_EQ(found.size(), c.count) << c.name;
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(shown(found[i].start), shown(at(c.starts[i]))) << c.name << " " << i;
        for (std::size_t i = 1; i < found.size(); ++i)
            ASSERT_LT(found[i - 1].start, found[i].start) << c.name;
        for (const auto& one : found)
            EXPECT_EQ(one.end - one.start, std::chrono::hours(1)) << c.name;
    }
}

// Each event has a share of the read: one over it keeps the occurrences it found in its first piece, and the
// events after it read whole. A monthly rule at every hour since 1600 walks from a start moved on by years.
TEST(ICalReading, AnEventOverItsShareKeepsWhatItFound) {
    const WallTime from = at("2026-01-01T00:00:00Z");
    const WallTime to = from + std::chrono::days(336);
    const std::string everyHour =
        event("DTSTART:16000101T000000Z\r\nRRULE:FREQ=MONTHLY;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,"
              "16,17,18,19,20,21,22,23\r\n");
    const std::string everyMinute = event("DTSTART:20260101T000000Z\r\nRRULE:FREQ=MINUTELY\r\n");
    const std::string weekly = event("DTSTART:20260105T090000Z\r\nRRULE:FREQ=WEEKLY\r\n");
    int asked = 0;
    const ical::Expansion spent{.cap = 50000,
                                .stop = {},
                                .zones = nullptr,
                                .spent =
                                    [&] {
                                        ++asked;
                                        return true;
                                    },
                                .pause = {}};
    // The first piece: the first minutes of a month's.
    const WallTime monthOn = from + std::chrono::days(30);
    const auto some = read(everyMinute, from, monthOn, spent);
    ASSERT_FALSE(some.empty());
    EXPECT_LT(some.size(), 30u * 24u * 60u);
    for (std::size_t i = 0; i < some.size(); ++i)
        EXPECT_EQ(some[i].start, from + std::chrono::minutes(i));
    EXPECT_GT(asked, 0);
    EXPECT_EQ(read(everyMinute, from, monthOn,
                   {.cap = 50000, .stop = {}, .zones = nullptr, .spent = {}, .pause = {}})
                  .size(),
              30u * 24u * 60u + 1u);
    EXPECT_EQ(read(weekly, from, to, spent).size(), 48u);
    // With no share, every hour of the first of each month.
    const auto all = read(everyHour, from, to);
    ASSERT_EQ(all.size(), 12u * 24u);
    EXPECT_EQ(shown(all.back().start), "2026-12-01T23:00:00Z");
    // Moved on by whole years, a monthly or yearly rule keeps its days.
    const struct {
        const char* lines;
        const char* first;
    } moved[] = {
        {"DTSTART:19900131T090000Z\r\nRRULE:FREQ=MONTHLY\r\n", "2026-01-31T09:00:00Z"},
        {"DTSTART:19900213T090000Z\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU\r\n", "2026-01-13T09:00:00Z"},
        {"DTSTART:19900601T090000Z\r\nRRULE:FREQ=MONTHLY;INTERVAL=5\r\n", "2026-04-01T09:00:00Z"},
        {"DTSTART:15960229T090000Z\r\nRRULE:FREQ=YEARLY\r\n", "2028-02-29T09:00:00Z"},
        {"DTSTART:15960301T090000Z\r\nRRULE:FREQ=YEARLY;INTERVAL=3;BYDAY=1SU\r\n", "2028-01-02T09:00:00Z"},
    };
    for (const auto& c : moved) {
        const auto found = read(event(c.lines), from, from + std::chrono::days(800));
        ASSERT_FALSE(found.empty()) << c.lines;
        EXPECT_EQ(shown(found.front().start), c.first) << c.lines;
    }
}

// An occurrence ends at its start plus the event's length on the Gregorian calendar (libical's 1700 has a
// 29 February); an event with neither an end nor a duration is a point in time, an all-day one a day long.
TEST(ICalReading, OccurrencesEndTheirLengthAfterTheirStart) {
    const struct {
        const char* name;
        const char* lines;
        const char* from;
        const char* start;
        const char* end;
    } cases[] = {
        {"a duration over February 1700", "DTSTART:17000227T090000Z\r\nDURATION:P3D\r\n",
         "1700-02-26T00:00:00Z", "1700-02-27T09:00:00Z", "1700-03-02T09:00:00Z"},
        {"an end over February 1700", "DTSTART:17000227T090000Z\r\nDTEND:17000302T100000Z\r\n",
         "1700-02-26T00:00:00Z", "1700-02-27T09:00:00Z", "1700-03-02T10:00:00Z"},
        {"a daily rule's occurrence over February 1700",
         "DTSTART:17000220T090000Z\r\nDURATION:P1DT2H\r\nRRULE:FREQ=DAILY\r\n", "1700-02-28T12:00:00Z",
         "1700-02-28T09:00:00Z", "1700-03-01T11:00:00Z"},
        {"a duration of weeks", "DTSTART:20261201T090000Z\r\nDURATION:P2W\r\n", "2026-12-01T00:00:00Z",
         "2026-12-01T09:00:00Z", "2026-12-15T09:00:00Z"},
        {"no end, a time of day", "DTSTART:20261201T090000Z\r\n", "2026-12-01T00:00:00Z",
         "2026-12-01T09:00:00Z", "2026-12-01T09:00:00Z"},
        {"no end, a time of day, every day", "DTSTART:20261130T090000Z\r\nRRULE:FREQ=DAILY\r\n",
         "2026-12-01T00:00:00Z", "2026-12-01T09:00:00Z", "2026-12-01T09:00:00Z"},
    };
    for (const auto& c : cases) {
        const auto found = read(event(c.lines), at(c.from), at(c.from) + std::chrono::hours(40));
        ASSERT_FALSE(found.empty()) << c.name;
        EXPECT_EQ(shown(found[0].start), shown(at(c.start))) << c.name;
        EXPECT_EQ(shown(found[0].end), shown(at(c.end))) << c.name;
    }
}

// A built-in zone reads the day its clocks go forward as the host's zone data does, past 2037 too, where
// libical's list of its changes stops: Lord Howe goes on half an hour, Chatham an hour at a quarter to three.
TEST(ICalReading, TheChangeDayOfABuiltInZoneReadsAsTheHostsZoneDataPast2037) {
    struct Day {
        const char* zone;
        int year, month, day;
    };
    const char* saved = std::getenv("TZ");
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    for (const Day d : {Day{"Australia/Lord_Howe", 2038, 10, 3}, Day{"Australia/Lord_Howe", 2030, 10, 6},
                        Day{"Pacific/Chatham", 2038, 9, 26}, Day{"Pacific/Chatham", 2039, 9, 25},
                        Day{"Australia/Lord_Howe", 2039, 4, 3}}) {
        // Times of the day away from the hour the clocks skip or repeat.
        for (const auto& [hour, minute] : {std::pair{0, 30}, {1, 30}, {4, 15}, {6, 0}, {12, 0}, {23, 30}}) {
            char local[32];
            std::snprintf(local, sizeof local, "%04d%02d%02dT%02d%02d00", d.year, d.month, d.day, hour,
                          minute);
            SCOPED_TRACE(std::string(d.zone) + " " + local);
            ::setenv("TZ", d.zone, 1);
            ::tzset();
            std::tm face{};
            face.tm_year = d.year - 1900;
            face.tm_mon = d.month - 1;
            face.tm_mday = d.day;
            face.tm_hour = hour;
            face.tm_min = minute;
            face.tm_isdst = -1;
            const std::time_t expected = std::mktime(&face);
            std::tm back{};
            ASSERT_TRUE(localtime_r(&expected, &back));
            ASSERT_EQ(back.tm_hour * 60 + back.tm_min, hour * 60 + minute) << "a time the C library holds";
            if (before)
                ::setenv("TZ", before->c_str(), 1);
            else
                ::unsetenv("TZ");
            ::tzset();
            const auto found =
                read(event(std::string("DTSTART;TZID=") + d.zone + ":" + local + "\r\nDURATION:PT1M\r\n"),
                     WallTime(std::chrono::seconds(expected)) - std::chrono::hours(48),
                     WallTime(std::chrono::seconds(expected)) + std::chrono::hours(48));
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(shown(found[0].start), shown(WallTime(std::chrono::seconds(expected))));
        }
    }
}

// Rules whose occurrences lie far into a window, behind a million or more of them the read leaves out, are
// read whole within bounds like the calendar store's (a read's limit, an event's share of it, turns between
// pieces): a count of seconds at nine each day, counted on to November; every second of a year but those an
// exception rule leaves out, eleven months of them; and the read says it is whole.
TEST(ICalReading, OccurrencesFarBehindThoseLeftOutAreReadWithinTheBounds) {
    const struct {
        const char* name;
        const char* lines;
        const char* from;
        const char* to;
        std::vector<std::string> starts;
    } cases[] = {
        {"a count of seconds at nine",
         "DTSTART:20260101T090000Z\r\nRRULE:FREQ=SECONDLY;BYHOUR=9;COUNT=2000000\r\n",
         "2026-11-01T00:00:00Z",
         "2026-11-01T09:00:02Z",
         {"2026-11-01T09:00:00Z", "2026-11-01T09:00:01Z", "2026-11-01T09:00:02Z"}},
        {"eleven months of seconds left out",
         "DTSTART:20260101T000000Z\r\nRRULE:FREQ=SECONDLY\r\n"
         "EXRULE:FREQ=SECONDLY;BYMONTH=1,2,3,4,5,6,7,8,9,10,11\r\n",
         "2026-01-01T00:00:00Z",
         "2026-12-01T00:00:02Z",
         {"2026-12-01T00:00:00Z", "2026-12-01T00:00:01Z", "2026-12-01T00:00:02Z"}},
    };
    for (const auto& c : cases) {
        const auto now = std::chrono::steady_clock::now();
        const auto deadline = now + std::chrono::seconds(20), share = now + std::chrono::seconds(20) / 8;
        bool cut = false;
        ical::Expansion expansion;
        expansion.stop = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
        expansion.spent = [share] { return std::chrono::steady_clock::now() >= share; };
        expansion.pause = [] { return true; };
        expansion.cut = &cut;
        std::vector<std::string> starts;
        for (const auto& found : read(event(c.lines), at(c.from), at(c.to), expansion))
            starts.push_back(shown(found.start));
        EXPECT_EQ(starts, c.starts) << c.name;
        EXPECT_FALSE(cut) << c.name;
    }
}

// A counted rule of seconds, minutes or hours its parts limit, counted on a day at a time to a window months
// after its start, ends where its count ends, each of its occurrences there as one by one: beside a walk of
// every second from the start that keeps what the rule names.
TEST(ICalReading, ACountedRuleCountedOnByDaysEndsWhereItsCountEnds) {
    struct Rule {
        const char* text;
        std::int64_t length, interval;                    // its period in seconds, and how many of them apart
        std::vector<int> hours, minutes, seconds, months; // filters; the minutes and seconds a period names
        std::int64_t count;
    };
    const std::int64_t start = 1767258000; // 2026-01-01T09:00:00Z
    const Rule rules[] = {
        {"FREQ=SECONDLY;BYHOUR=9", 1, 1, {9}, {}, {}, {}, 500000},
        {"FREQ=SECONDLY;INTERVAL=7;BYHOUR=9,13;BYMINUTE=0,5,59", 1, 7, {9, 13}, {0, 5, 59}, {}, {}, 5000},
        {"FREQ=SECONDLY;INTERVAL=13;BYHOUR=9,23;BYSECOND=0,30,59", 1, 13, {9, 23}, {}, {0, 30, 59}, {}, 4000},
        {"FREQ=MINUTELY;INTERVAL=11;BYHOUR=9,10;BYSECOND=0,20", 60, 11, {9, 10}, {}, {0, 20}, {}, 3000},
        {"FREQ=MINUTELY;INTERVAL=3;BYHOUR=9;BYMINUTE=0,1,2,30;BYMONTH=2,3",
         60,
         3,
         {9},
         {0, 1, 2, 30},
         {0},
         {2, 3},
         60},
        {"FREQ=HOURLY;INTERVAL=5;BYHOUR=4,9,14,19;BYMINUTE=0,30",
         3600,
         5,
         {4, 9, 14, 19},
         {0, 30},
         {0},
         {},
         300},
    };
    const auto holds = [](const std::vector<int>& list, int value) {
        return list.empty() || std::find(list.begin(), list.end(), value) != list.end();
    };
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.text);
        // Every second from the start: what the rule names, the start the first whatever it is, up to its
        // count.
        std::vector<std::int64_t> all{start};
        for (std::int64_t t = start + 1; static_cast<std::int64_t>(all.size()) < rule.count; ++t) {
            const auto when = static_cast<std::time_t>(t);
            std::tm face{};
            gmtime_r(&when, &face);
            if ((t / rule.length - start / rule.length) % rule.interval == 0 &&
                holds(rule.hours, face.tm_hour) && holds(rule.minutes, face.tm_min) &&
                holds(rule.seconds, face.tm_sec) && holds(rule.months, face.tm_mon + 1))
                all.push_back(t);
            ASSERT_LT(t, start + 400LL * 86400) << "a count the table makes too long";
        }
        ASSERT_GT(all.back() - start, 30LL * 86400) << "a count that ends too soon to be counted on";
        const std::int64_t last = all.back();
        std::vector<std::string> wanted;
        for (const std::int64_t t : all)
            if (t >= last - 600)
                wanted.push_back(shown(WallTime(std::chrono::seconds(t))));
        std::vector<std::string> starts;
        const std::string lines = "DTSTART:20260101T090000Z\r\nRRULE:" + std::string(rule.text) +
                                  ";COUNT=" + std::to_string(rule.count) + "\r\n";
        for (const auto& found : read(event(lines), WallTime(std::chrono::seconds(last - 600)),
                                      WallTime(std::chrono::seconds(last + 86400))))
            starts.push_back(shown(found.start));
        EXPECT_EQ(starts, wanted);
    }
}

// A read that stops short of its window says so: ended by its caller, or at its cap; a read given whole
// leaves the word alone.
TEST(ICalReading, AReadStoppedShortSaysItWasCut) {
    const std::string daily = event("DTSTART:20261201T090000Z\r\nRRULE:FREQ=DAILY\r\n");
    const WallTime from = at("2026-12-01T00:00:00Z");
    const struct {
        const char* name;
        std::size_t cap;
        bool ended;
        std::size_t found;
        bool cut;
    } cases[] = {
        {"whole", 5000, false, 5, false},
        {"at its cap", 3, false, 3, true},
        {"ended", 5000, true, 0, true},
    };
    for (const auto& c : cases) {
        bool cut = false;
        ical::Expansion expansion;
        expansion.cap = c.cap;
        if (c.ended)
            expansion.stop = [] { return true; };
        expansion.cut = &cut;
        const auto found = read(daily, from, from + std::chrono::hours(24 * 4 + 12), expansion);
        EXPECT_EQ(cut, c.cut) << c.name;
        if (c.cut) {
            EXPECT_LE(found.size(), c.found) << c.name;
        } else {
            EXPECT_EQ(found.size(), c.found) << c.name;
        }
    }
}

// $TZ set for the C library while it lives, and as it was after.
class ZoneOfTheCLibrary {
public:
    explicit ZoneOfTheCLibrary(const std::string& zone) {
        if (const char* tz = std::getenv("TZ"))
            before_ = tz;
        ::setenv("TZ", zone.c_str(), 1);
        ::tzset();
    }
    ~ZoneOfTheCLibrary() {
        if (before_)
            ::setenv("TZ", before_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ZoneOfTheCLibrary(const ZoneOfTheCLibrary&) = delete;
    ZoneOfTheCLibrary& operator=(const ZoneOfTheCLibrary&) = delete;

private:
    std::optional<std::string> before_;
};

// Every zone of the system's zoneinfo folder reads its local times as the C library does, 1970 to 2100: at
// each change the C library makes (found a week at a time), just before it, and at instants between.
TEST(ICalReading, EveryZoneOfTheSystemReadsAsTheCLibraryFrom1970To2100) {
    namespace fs = std::filesystem;
    const fs::path folder = "/usr/share/zoneinfo";
    std::vector<std::string> zones;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), folder).string();
        // posix/ and right/ hold the same zones again (right/'s clocks counting leap seconds).
        if (it->is_directory() && (name == "posix" || name == "right")) {
            it.disable_recursion_pending();
            continue;
        }
        char magic[4] = {};
        if (it->is_regular_file() && name != "posixrules" && name != "localtime" &&
            std::fread(
                magic, 1, 4,
                std::unique_ptr<FILE, int (*)(FILE*)>(std::fopen(it->path().c_str(), "rb"), &std::fclose)
                    .get()) == 4 &&
            std::string_view(magic, 4) == "TZif")
            zones.push_back(name);
    }
    std::sort(zones.begin(), zones.end());
    ASSERT_GT(zones.size(), 400u);
    constexpr std::int64_t first = 0, last = 4133980800; // 1970-01-01 and 2101-01-01
    constexpr std::int64_t week = 7 * 86400;
    int checked = 0;
    for (const std::string& zone : zones) {
        SCOPED_TRACE(zone);
        std::vector<std::pair<std::int64_t, std::int64_t>> expected; // each instant's face and instant
        {
            const ZoneOfTheCLibrary tz(zone);
            const auto local = [](std::int64_t at) {
                const auto when = static_cast<std::time_t>(at);
                std::tm out{};
                localtime_r(&when, &out);
                return out;
            };
            const auto offset = [&](std::int64_t at) {
                return static_cast<std::int64_t>(local(at).tm_gmtoff);
            };
            std::vector<std::int64_t> instants;
            for (std::int64_t at = first + 43210; at < last; at += (last - first) / 97)
                instants.push_back(at);
            std::int64_t changes = 0;
            for (std::int64_t at = first; at + week < last; at += week) {
                if (offset(at) == offset(at + week))
                    continue;
                std::int64_t low = at, high = at + week; // the change lies in (low, high]
                while (high - low > 1) {
                    const std::int64_t mid = low + (high - low) / 2;
                    (offset(mid) == offset(low) ? low : high) = mid;
                }
                // Every change from 2030 on, where libical's list stops, and some before.
                if (high >= 1893456000 || changes++ % 5 == 0)
                    instants.insert(instants.end(), {high - 1, high});
            }
            for (const std::int64_t at : instants) {
                const std::tm face = local(at);
                const std::int64_t seconds = face.tm_gmtoff + at;
                // A face the clocks repeat is read as its first instant.
                std::int64_t read = at;
                for (const std::int64_t other : {offset(at - 86400), offset(at + 86400)})
                    if (const std::int64_t twin = seconds - other; twin != at && offset(twin) == other)
                        read = std::min(read, twin);
                expected.emplace_back(seconds, read);
            }
        }
        std::string text;
        for (const auto& [seconds, read] : expected) {
            const auto when = static_cast<std::time_t>(seconds);
            std::tm face{};
            gmtime_r(&when, &face);
            char local[32];
            std::strftime(local, sizeof local, "%Y%m%dT%H%M%S", &face);
            text += "BEGIN:VEVENT\r\nUID:" + std::to_string(read) + "\r\nDTSTAMP:20261201T000000Z\r\n" +
                    "DTSTART;TZID=" + zone + ":" + local + "\r\nDURATION:PT1S\r\nEND:VEVENT\r\n";
        }
        std::vector<std::int64_t> wanted;
        for (const auto& [seconds, read] : expected)
            wanted.push_back(read);
        std::vector<std::int64_t> got;
        ical::eachComponent(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n" + text + "END:VCALENDAR\r\n", false,
            [&](_ICalComponent* component) {
                const auto found =
                    ical::occurrences(component, "Mine", WallTime(std::chrono::seconds(first - 86400)),
                                      WallTime(std::chrono::seconds(last + 86400)));
                got.push_back(found.size() == 1 ? std::chrono::duration_cast<std::chrono::seconds>(
                                                      found[0].start.time_since_epoch())
                                                      .count()
                                                : -1);
            });
        ASSERT_EQ(got.size(), wanted.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], wanted[i]) << "the face " << expected[i].first << " s";
        checked += static_cast<int>(wanted.size());
    }
    EXPECT_GT(checked, 50000);
}

// A VCALENDAR's own VTIMEZONEs give its TZIDs their offsets (before a built-in zone of the same name, its
// rules stepped by its own changes), and a built-in zone is read by its name, in every property that carries
// a TZID. A local time the clocks repeat is the first, one they skip is read with the offset before the
// change.
TEST(ICalReading, TimesAreReadInTheZonesTheirCalendarDefines) {
    const auto zone = [](const char* id, const char* offset) {
        return std::string("BEGIN:VTIMEZONE\r\nTZID:") + id +
               "\r\nBEGIN:STANDARD\r\nDTSTART:16010101T000000\r\nTZOFFSETFROM:" + offset +
               "\r\nTZOFFSETTO:" + offset + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    };
    // US Eastern time by the rules before 2007: summer time from the first Sunday of April to the last of
    // October.
    const std::string eastern = "BEGIN:VTIMEZONE\r\nTZID:US/Eastern\r\nBEGIN:STANDARD\r\n"
                                "DTSTART:19671029T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
                                "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
                                "DTSTART:19870405T020000\r\nRRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=4\r\n"
                                "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    const std::string calendar =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n" +
        zone("Canberra, Melbourne, Sydney", "+1000") + zone("Etc/GMT-10", "+1000") +
        zone("\u0415\u043a\u0430\u0442\u0435\u0440\u0438\u043d\u0431\u0443\u0440\u0433", "+0500") +
        zone("Europe/Berlin", "+0300") + eastern;
    const std::string end = "END:VCALENDAR\r\n";
    const struct {
        const char* name;
        std::string lines;
        std::vector<const char*> starts;
        const char* from = "2026-03-01T00:00:00Z";
    } cases[] = {
        {"Outlook's name, no end",
         "DTSTART;TZID=\"Canberra, Melbourne, Sydney\":20260310T090000\r\n",
         {"2026-03-09T23:00:00Z"}},
        {"a Cyrillic name",
         "DTSTART;TZID=\u0415\u043a\u0430\u0442\u0435\u0440\u0438\u043d\u0431\u0443\u0440\u0433:"
         "20260310T090000\r\n",
         {"2026-03-10T04:00:00Z"}},
        {"ten hours east", "DTSTART;TZID=Etc/GMT-10:20260310T090000\r\n", {"2026-03-09T23:00:00Z"}},
        {"ten hours west, built in", "DTSTART;TZID=Etc/GMT+10:20260310T090000\r\n", {"2026-03-10T19:00:00Z"}},
        {"eleven hours east, built in, under a vendor's prefix",
         "DTSTART;TZID=/mozilla.org/20070129_1/Etc/GMT-11:20260310T090000\r\n",
         {"2026-03-09T22:00:00Z"}},
        {"the calendar's own offsets over the built-in ones",
         "DTSTART;TZID=Europe/Berlin:20260310T090000\r\n",
         {"2026-03-10T06:00:00Z"}},
        {"a weekly rule less an EXDATE, with an RDATE",
         "DTSTART;TZID=Etc/GMT-10:20260303T090000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
         "EXDATE;TZID=Etc/GMT-10:20260310T090000\r\nRDATE;TZID=Etc/GMT-10:20260311T120000\r\n",
         {"2026-03-02T23:00:00Z", "2026-03-11T02:00:00Z", "2026-03-16T23:00:00Z"}},
        {"RFC 5545's time the clocks repeat: the first",
         "DTSTART;TZID=America/New_York:20071104T013000\r\n",
         {"2007-11-04T05:30:00Z"},
         "2007-11-01T00:00:00Z"},
        {"RFC 5545's time the clocks skip: the offset before",
         "DTSTART;TZID=America/New_York:20070311T023000\r\n",
         {"2007-03-11T07:30:00Z"},
         "2007-03-01T00:00:00Z"},
        {"daily at 01:30 over the night the clocks go back",
         "DTSTART;TZID=America/New_York:20071103T013000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n",
         {"2007-11-03T05:30:00Z", "2007-11-04T05:30:00Z", "2007-11-05T06:30:00Z"},
         "2007-11-01T00:00:00Z"},
        {"less that night's, named in UTC",
         "DTSTART;TZID=America/New_York:20071103T013000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
         "EXDATE:20071104T053000Z\r\n",
         {"2007-11-03T05:30:00Z", "2007-11-05T06:30:00Z"},
         "2007-11-01T00:00:00Z"},
        {"daily at 02:30 over the night the clocks go on, and the day after",
         "DTSTART;TZID=America/New_York:20070301T023000\r\nRRULE:FREQ=DAILY;COUNT=13\r\n",
         {"2007-03-11T07:30:00Z", "2007-03-12T06:30:00Z", "2007-03-13T06:30:00Z"},
         "2007-03-10T12:00:00Z"},
        {"a calendar's own zone named like a built-in one, by its own rules",
         "DTSTART;TZID=US/Eastern:20070301T023000\r\nRRULE:FREQ=DAILY;COUNT=13\r\n",
         {"2007-03-11T07:30:00Z", "2007-03-12T07:30:00Z", "2007-03-13T07:30:00Z"},
         "2007-03-10T12:00:00Z"},
        {"and over its own change",
         "DTSTART;TZID=US/Eastern:20070331T023000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n",
         {"2007-03-31T07:30:00Z", "2007-04-01T07:30:00Z", "2007-04-02T06:30:00Z"},
         "2007-03-20T00:00:00Z"},
    };
    for (const auto& c : cases) {
        const auto found =
            read(calendar + event(c.lines) + end, at(c.from), at(c.from) + std::chrono::days(19));
        std::vector<std::string> starts;
        for (const auto& one : found) {
            starts.push_back(shown(one.start));
            EXPECT_EQ(one.end, one.start) << c.name << ": no end, a point in time";
        }
        EXPECT_EQ(starts, std::vector<std::string>(c.starts.begin(), c.starts.end())) << c.name;
    }
    // A zone whose changes recur every second is no zone libical could list: the time reads as floating.
    const std::string ticking =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VTIMEZONE\r\n"
        "TZID:Ticking\r\nBEGIN:STANDARD\r\nDTSTART:16010101T000000\r\n"
        "RRULE:FREQ=SECONDLY\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\n"
        "END:VTIMEZONE\r\n";
    EXPECT_EQ(read(ticking + event("DTSTART;TZID=Ticking:20260310T090000\r\n") + end,
                   at("2026-03-09T00:00:00Z"), at("2026-03-12T00:00:00Z"))
                  .size(),
              1u);
    const auto due =
        tasks(calendar +
              "BEGIN:VTODO\r\nUID:t1\r\nDUE;TZID=America/New_York:20260310T170000\r\nEND:VTODO\r\n"
              "BEGIN:VTODO\r\nUID:t2\r\nDUE;TZID=Etc/GMT-10:20260310T170000\r\nEND:VTODO\r\n"
              "BEGIN:VTODO\r\nUID:t3\r\nDUE;TZID=America/New_York:20071104T013000\r\nEND:VTODO\r\n"
              "BEGIN:VTODO\r\nUID:t4\r\nDUE;TZID=US/Eastern:20070401T023000\r\nEND:VTODO\r\n" +
              end);
    std::vector<std::string> dues;
    for (const auto& task : due)
        dues.push_back(task.due ? shown(*task.due) : "none");
    EXPECT_EQ(dues, (std::vector<std::string>{"2026-03-10T21:00:00Z", "2026-03-10T07:00:00Z",
                                              "2007-11-04T05:30:00Z", "2007-04-01T07:30:00Z"}));
}

// A TZID is a zone's name, never a path: libical reads a name it does not list as a file under the zone
// folder, so a name that climbs out of it would have another file read as a zone (or a pipe hold the read).
// Mended: a time of a day on which its zone changes twice, and back, was read with the offset of the days
// either side. Each is read at the offset in force at its own instant: a time the first change skips with
// the offset before it, one the second repeats as the first of the two.
TEST(ICalReading, ATimeOfADayItsZoneChangesTwiceIsReadAtItsOwnOffset) {
    // An hour on at 02:00 on 10 March 2026, and back at 20:00 the same day.
    const std::string calendar =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VTIMEZONE\r\nTZID:Twice\r\n"
        "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:"
        "STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:20260310T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:"
        "DAYLIGHT\r\n"
        "BEGIN:STANDARD\r\nDTSTART:20260310T200000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
        "END:STANDARD\r\nEND:VTIMEZONE\r\n";
    const struct {
        const char* local;
        const char* start;
    } cases[] = {
        {"20260309T120000", "2026-03-09T11:00:00Z"}, {"20260310T013000", "2026-03-10T00:30:00Z"},
        {"20260310T023000", "2026-03-10T01:30:00Z"}, {"20260310T033000", "2026-03-10T01:30:00Z"},
        {"20260310T120000", "2026-03-10T10:00:00Z"}, {"20260310T193000", "2026-03-10T17:30:00Z"},
        {"20260310T203000", "2026-03-10T19:30:00Z"}, {"20260311T120000", "2026-03-11T11:00:00Z"},
    };
    for (const auto& c : cases) {
        const auto found = read(calendar + event(std::string("DTSTART;TZID=Twice:") + c.local + "\r\n") +
                                    "END:VCALENDAR\r\n",
                                at("2026-03-08T00:00:00Z"), at("2026-03-13T00:00:00Z"));
        ASSERT_EQ(found.size(), 1u) << c.local;
        EXPECT_EQ(shown(found[0].start), c.start) << c.local;
    }
}

TEST(ICalReading, AZoneNameThatClimbsOutOfTheZonesFolderIsNoZone) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tandro-zone-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file("/usr/share/zoneinfo/Asia/Tokyo", folder / "Elsewhere",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string climbing = "../../../../../../../../.." + (folder / "Elsewhere").string();
    const auto startsIn = [](const std::string& zone) {
        const auto found = read(event("DTSTART;TZID=" + zone + ":20260310T090000\r\n"),
                                at("2026-03-01T00:00:00Z"), at("2026-03-20T00:00:00Z"));
        std::vector<std::string> starts;
        for (const auto& one : found)
            starts.push_back(shown(one.start));
        return starts;
    };
    const auto unknown = startsIn("No/Such_Zone");
    EXPECT_EQ(startsIn(climbing), unknown);
    EXPECT_EQ(startsIn("/vendor.example/1/" + climbing), unknown);
    EXPECT_NE(startsIn("Asia/Tokyo"), unknown);
    std::filesystem::remove_all(folder);
}

// A text folded anywhere (between a backslash and what it escapes too) reads as the same text unfolded.
TEST(ICalReading, AFoldedTextReadsAsItUnfolded) {
    const WallTime from = at("2026-12-01T00:00:00Z");
    const std::string times = "DTSTART:20261201T090000Z\r\nDTEND:20261201T100000Z\r\n";
    const auto one = [&](const std::string& lines) {
        const auto found = read(event(times + lines), from, from + std::chrono::hours(24));
        EXPECT_EQ(found.size(), 1u) << lines;
        return found.empty() ? CalendarEvent{} : found[0];
    };
    EXPECT_EQ(one("LOCATION:Caf\\\r\n \u00e9\r\n").location, "Caf\u00e9");
    EXPECT_EQ(one("LOCATION:C:\\\r\n \\Users\r\n").location, "C:\\Users");
    EXPECT_EQ(one("LOCATION:C:\\\n\t\\Users\r\n").location, "C:\\Users");
    for (const std::string line : {"LOCATION:C:\\\\Users\\\\\u00c9mile \\, Caf\\\u00e9\\n\\;x",
                                   "DESCRIPTION;LANGUAGE=\"de:at\":Gr\u00fc\u00dfe\\, \\\\ \\N \\q\\"}) {
        const auto whole = one(line + "\r\n");
        for (std::size_t at = 1; at < line.size(); ++at) {
            const auto folded = one(line.substr(0, at) + "\r\n " + line.substr(at) + "\r\n");
            EXPECT_EQ(folded.location, whole.location) << at;
            EXPECT_EQ(folded.notes, whole.notes) << at;
        }
    }
}

// Days are counted on the proleptic Gregorian calendar, 1700 no leap year: a time after February 1700 is
// the instant it names, and a rule started before it keeps its weekday.
TEST(ICalReading, OldStartsCountDaysAsTheGregorianCalendarDoes) {
    const auto due = tasks("BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Old\r\nDUE:17000315T120000Z\r\nEND:VTODO\r\n");
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].due, at("1700-03-15T12:00:00Z"));
    const WallTime from = at("2026-01-01T00:00:00Z");
    struct Case {
        const char* lines;
        const char* first;
    };
    const Case cases[] = {
        {"DTSTART:16041201T090000Z\r\nRRULE:FREQ=DAILY;INTERVAL=7\r\n", "2026-01-07T09:00:00Z"},
        {"DTSTART:16041201T090000Z\r\nRRULE:FREQ=WEEKLY\r\n", "2026-01-07T09:00:00Z"},
        {"DTSTART:16991231T090000Z\r\nRRULE:FREQ=DAILY;INTERVAL=3\r\n", "2026-01-01T09:00:00Z"},
    };
    for (const auto& c : cases) {
        const auto found = read(event(c.lines), from, from + std::chrono::days(14));
        ASSERT_FALSE(found.empty()) << c.lines;
        EXPECT_EQ(found[0].start, at(c.first)) << c.lines;
    }
    // Across February 1700 a daily rule gives each day once: libical's 29 February is no day.
    const auto days = read(event("DTSTART:16990101T090000Z\r\nRRULE:FREQ=DAILY\r\n"),
                           at("1700-02-27T00:00:00Z"), at("1700-03-03T00:00:00Z"));
    std::vector<WallTime> starts;
    for (const auto& found : days)
        starts.push_back(found.start);
    EXPECT_EQ(starts, (std::vector<WallTime>{at("1700-02-27T09:00:00Z"), at("1700-02-28T09:00:00Z"),
                                             at("1700-03-01T09:00:00Z"), at("1700-03-02T09:00:00Z")}));
}

/// The instant of a clock face in New York, as the reader reads a start there.
WallTime inNewYork(const std::string& face) {
    const auto found = read(event("DTSTART;TZID=America/New_York:" + face + "\r\n"),
                            at("1900-01-01T00:00:00Z"), at("2200-01-01T00:00:00Z"));
    EXPECT_EQ(found.size(), 1u) << face;
    return found.empty() ? WallTime{} : found[0].start;
}

/// One rule against RFC 5545's answer: its occurrences, as faces in New York; those of a rule that ends are
/// all of them (read on for two years more), the others those up to the last one named.
struct RuleCase {
    const char* rule;
    const char* start;
    std::vector<const char*> faces;
    bool ends;
    const char* more = "";
};

void expectRead(const RuleCase& c) {
    const std::string lines =
        std::string("DTSTART;TZID=America/New_York:") + c.start + "\r\nRRULE:" + c.rule + "\r\n" + c.more;
    const WallTime from = inNewYork(c.start);
    const WallTime last = inNewYork(c.faces.back());
    const auto found = read(event(lines), from, c.ends ? last + std::chrono::days(730) : last);
    std::vector<std::string> starts;
    for (const auto& one : found)
        starts.push_back(shown(one.start));
    std::vector<std::string> expected;
    for (const char* face : c.faces)
        expected.push_back(shown(inNewYork(face)));
    EXPECT_EQ(starts, expected) << c.rule;
}

// RFC 5545's own examples (3.8.5.3), each read as the RFC reads it, whether libical or the walk of the
// rule's own expands it.
TEST(ICalReading, RulesReadAsRfc5545ReadsThem) {
    const RuleCase cases[] = {
        {"FREQ=DAILY;COUNT=10",
         "19970902T090000",
         {"19970902T090000", "19970903T090000", "19970904T090000", "19970905T090000", "19970906T090000",
          "19970907T090000", "19970908T090000", "19970909T090000", "19970910T090000", "19970911T090000"},
         true},
        {"FREQ=DAILY;INTERVAL=10;COUNT=5",
         "19970902T090000",
         {"19970902T090000", "19970912T090000", "19970922T090000", "19971002T090000", "19971012T090000"},
         true},
        {"FREQ=WEEKLY;UNTIL=19971007T000000Z;WKST=SU;BYDAY=TU,TH",
         "19970902T090000",
         {"19970902T090000", "19970904T090000", "19970909T090000", "19970911T090000", "19970916T090000",
          "19970918T090000", "19970923T090000", "19970925T090000", "19970930T090000", "19971002T090000"},
         true},
        {"FREQ=MONTHLY;COUNT=10;BYDAY=1FR",
         "19970905T090000",
         {"19970905T090000", "19971003T090000", "19971107T090000", "19971205T090000", "19980102T090000",
          "19980206T090000", "19980306T090000", "19980403T090000", "19980501T090000", "19980605T090000"},
         true},
        {"FREQ=MONTHLY;COUNT=6;BYDAY=-2MO",
         "19970922T090000",
         {"19970922T090000", "19971020T090000", "19971117T090000", "19971222T090000", "19980119T090000",
          "19980216T090000"},
         true},
        {"FREQ=MONTHLY;BYMONTHDAY=-3",
         "19970928T090000",
         {"19970928T090000", "19971029T090000", "19971128T090000", "19971229T090000", "19980129T090000",
          "19980226T090000"},
         false},
        {"FREQ=MONTHLY;COUNT=10;BYMONTHDAY=1,-1",
         "19970930T090000",
         {"19970930T090000", "19971001T090000", "19971031T090000", "19971101T090000", "19971130T090000",
          "19971201T090000", "19971231T090000", "19980101T090000", "19980131T090000", "19980201T090000"},
         true},
        {"FREQ=MONTHLY;INTERVAL=18;COUNT=10;BYMONTHDAY=10,11,12,13,14,15",
         "19970910T090000",
         {"19970910T090000", "19970911T090000", "19970912T090000", "19970913T090000", "19970914T090000",
          "19970915T090000", "19990310T090000", "19990311T090000", "19990312T090000", "19990313T090000"},
         true},
        {"FREQ=YEARLY;INTERVAL=2;COUNT=10;BYMONTH=1,2,3",
         "19970310T090000",
         {"19970310T090000", "19990110T090000", "19990210T090000", "19990310T090000", "20010110T090000",
          "20010210T090000", "20010310T090000", "20030110T090000", "20030210T090000", "20030310T090000"},
         true},
        {"FREQ=YEARLY;INTERVAL=3;COUNT=10;BYYEARDAY=1,100,200",
         "19970101T090000",
         {"19970101T090000", "19970410T090000", "19970719T090000", "20000101T090000", "20000409T090000",
          "20000718T090000", "20030101T090000", "20030410T090000", "20030719T090000", "20060101T090000"},
         true},
        {"FREQ=YEARLY;BYDAY=20MO",
         "19970519T090000",
         {"19970519T090000", "19980518T090000", "19990517T090000"},
         false},
        {"FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO",
         "19970512T090000",
         {"19970512T090000", "19980511T090000", "19990517T090000"},
         false},
        {"FREQ=YEARLY;BYMONTH=3;BYDAY=TH",
         "19970313T090000",
         {"19970313T090000", "19970320T090000", "19970327T090000", "19980305T090000", "19980312T090000",
          "19980319T090000", "19980326T090000"},
         false},
        {"FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13",
         "19970902T090000",
         {"19980213T090000", "19980313T090000", "19981113T090000", "19990813T090000", "20001013T090000"},
         false,
         "EXDATE;TZID=America/New_York:19970902T090000\r\n"},
        {"FREQ=MONTHLY;BYDAY=SA;BYMONTHDAY=7,8,9,10,11,12,13",
         "19970913T090000",
         {"19970913T090000", "19971011T090000", "19971108T090000", "19971213T090000", "19980110T090000"},
         false},
        {"FREQ=YEARLY;INTERVAL=4;BYMONTH=11;BYDAY=TU;BYMONTHDAY=2,3,4,5,6,7,8",
         "19961105T090000",
         {"19961105T090000", "20001107T090000", "20041102T090000"},
         false},
        {"FREQ=MONTHLY;COUNT=3;BYDAY=TU,WE,TH;BYSETPOS=3",
         "19970904T090000",
         {"19970904T090000", "19971007T090000", "19971106T090000"},
         true},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-2",
         "19970929T090000",
         {"19970929T090000", "19971030T090000", "19971127T090000", "19971230T090000", "19980129T090000",
          "19980226T090000", "19980330T090000"},
         false},
        {"FREQ=MINUTELY;INTERVAL=15;COUNT=6",
         "19970902T090000",
         {"19970902T090000", "19970902T091500", "19970902T093000", "19970902T094500", "19970902T100000",
          "19970902T101500"},
         true},
        {"FREQ=MINUTELY;INTERVAL=90;COUNT=4",
         "19970902T090000",
         {"19970902T090000", "19970902T103000", "19970902T120000", "19970902T133000"},
         true},
        {"FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=MO",
         "19970805T090000",
         {"19970805T090000", "19970810T090000", "19970819T090000", "19970824T090000"},
         true},
        {"FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=SU",
         "19970805T090000",
         {"19970805T090000", "19970817T090000", "19970819T090000", "19970831T090000"},
         true},
        {"FREQ=MONTHLY;BYMONTHDAY=15,30;COUNT=5",
         "20070115T090000",
         {"20070115T090000", "20070130T090000", "20070215T090000", "20070315T090000", "20070330T090000"},
         true},
    };
    for (const auto& c : cases)
        expectRead(c);
    // Every 20 minutes from 9:00 to 16:40, each day: as a daily rule and as one of minutes.
    std::vector<const char*> day;
    static const std::vector<std::string> faces = [] {
        std::vector<std::string> out;
        for (const char* date : {"19970902", "19970903"})
            for (int hour = 9; hour <= 16; ++hour)
                for (int minute = 0; minute < 60; minute += 20)
                    out.push_back(std::string(date) + "T" + (hour < 10 ? "0" : "") + std::to_string(hour) +
                                  (minute ? std::to_string(minute) : "00") + "00");
        return out;
    }();
    for (const auto& face : faces)
        day.push_back(face.c_str());
    expectRead({"FREQ=DAILY;BYHOUR=9,10,11,12,13,14,15,16;BYMINUTE=0,20,40", "19970902T090000", day, false});
    expectRead({"FREQ=MINUTELY;INTERVAL=20;BYHOUR=9,10,11,12,13,14,15,16", "19970902T090000", day, false});
}

// The forms libical reads otherwise than RFC 5545 are walked as the RFC reads them: BYSETPOS in a weekly,
// daily or hourly rule, a yearly BYMONTHDAY without BYMONTH, BYWEEKNO, BYYEARDAY with BYMONTH, and a
// BYMONTHDAY from the month's end in a daily or finer rule.
TEST(ICalReading, FormsTheLibraryReadsOtherwiseAreReadAsRfc5545ReadsThem) {
    const RuleCase cases[] = {
        {"FREQ=WEEKLY;BYDAY=MO,WE,FR;BYSETPOS=2",
         "20261202T090000",
         {"20261202T090000", "20261209T090000", "20261216T090000", "20261223T090000"},
         false},
        {"FREQ=WEEKLY;COUNT=3;BYDAY=MO,WE,FR;BYSETPOS=-1",
         "20261204T090000",
         {"20261204T090000", "20261211T090000", "20261218T090000"},
         true},
        {"FREQ=DAILY;BYHOUR=9,17;BYMINUTE=0;BYSETPOS=-1",
         "20261201T170000",
         {"20261201T170000", "20261202T170000", "20261203T170000"},
         false},
        {"FREQ=HOURLY;INTERVAL=2;BYMINUTE=0,20,40;BYSETPOS=2;COUNT=4",
         "20261201T092000",
         {"20261201T092000", "20261201T112000", "20261201T132000", "20261201T152000"},
         true},
        {"FREQ=YEARLY;BYDAY=FR;BYMONTHDAY=13",
         "20260113T090000",
         {"20260213T090000", "20260313T090000", "20261113T090000", "20270813T090000", "20281013T090000"},
         false,
         "EXDATE;TZID=America/New_York:20260113T090000\r\n"},
        {"FREQ=YEARLY;BYMONTHDAY=-1;COUNT=4",
         "20261130T090000",
         {"20261130T090000", "20261231T090000", "20270131T090000", "20270228T090000"},
         true},
        // Week 1 of 2027 starts on Monday 4 January; of 2026, on Monday 29 December 2025.
        {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO",
         "20251230T090000",
         {"20251230T090000", "20270104T090000", "20280103T090000", "20290101T090000"},
         false},
        // The last week of 2026 ends on Sunday 3 January 2027.
        {"FREQ=YEARLY;BYWEEKNO=-1;BYDAY=SU;WKST=MO",
         "20261227T090000",
         {"20261227T090000", "20270103T090000", "20280102T090000", "20281231T090000"},
         false},
        {"FREQ=YEARLY;BYWEEKNO=53",
         "20260101T090000",
         {"20260101T090000", "20261231T090000", "20321230T090000"},
         false},
        // The 60th day is 1 March, and 29 February in a leap year.
        {"FREQ=YEARLY;BYYEARDAY=32,60;BYMONTH=2",
         "20270201T090000",
         {"20270201T090000", "20280201T090000", "20280229T090000", "20290201T090000"},
         false},
        {"FREQ=HOURLY;INTERVAL=12;BYYEARDAY=-1;BYMONTH=12;COUNT=3",
         "20261231T090000",
         {"20261231T090000", "20261231T210000", "20271231T090000"},
         true},
        {"FREQ=DAILY;BYMONTHDAY=-1",
         "20261130T090000",
         {"20261130T090000", "20261231T090000", "20270131T090000", "20270228T090000"},
         false},
        {"FREQ=HOURLY;INTERVAL=6;BYMONTHDAY=-2;COUNT=5",
         "20261129T030000",
         {"20261129T030000", "20261129T090000", "20261129T150000", "20261129T210000", "20261230T030000"},
         true},
    };
    for (const auto& c : cases)
        expectRead(c);
}

// Rules of hours, minutes or seconds limited by their lists fall on the rule's own grid, every day.
TEST(ICalReading, RulesLimitedByTheClockFallOnTheirGridEveryDay) {
    const RuleCase cases[] = {
        {"FREQ=HOURLY;BYHOUR=2,23",
         "20261130T090000",
         {"20261130T090000", "20261130T230000", "20261201T020000", "20261201T230000", "20261202T020000"},
         false},
        // Every second hour from 9: midnight is none of them.
        {"FREQ=HOURLY;INTERVAL=2;BYHOUR=0,9,21",
         "20261201T090000",
         {"20261201T090000", "20261201T210000", "20261202T090000", "20261202T210000"},
         false},
        {"FREQ=SECONDLY;INTERVAL=20;BYMINUTE=0;BYHOUR=12;COUNT=5",
         "20261201T115940",
         {"20261201T115940", "20261201T120000", "20261201T120020", "20261201T120040", "20261202T120000"},
         true},
    };
    for (const auto& c : cases)
        expectRead(c);
}

// Rules of minutes or seconds limited by the hour keep every occurrence: the start moves on only onto one of
// the rule's own occurrences. A counted rule whose occurrences lie far after its start is read on to them.
TEST(ICalReading, RulesLimitedByTheHourAndFarCountsKeepTheirOccurrences) {
    const RuleCase cases[] = {
        {"FREQ=MINUTELY;BYHOUR=9;BYMINUTE=0",
         "20261201T090000",
         {"20261201T090000", "20261202T090000", "20261203T090000", "20261214T090000"},
         false},
        {"FREQ=HOURLY;BYHOUR=9;BYMINUTE=15",
         "20261201T091500",
         {"20261201T091500", "20261202T091500", "20261203T091500", "20261214T091500"},
         false},
        {"FREQ=DAILY;BYDAY=MO",
         "20261201T090000",
         {"20261201T090000", "20261207T090000", "20261214T090000"},
         false},
    };
    for (auto c : cases) {
        // Every one of the days between, the first and last named ones too.
        std::vector<std::string> all;
        const std::string time = std::string(c.faces.front()).substr(8);
        if (std::string(c.rule).find("BYDAY") == std::string::npos) {
            for (int day = 1; day <= 14; ++day)
                all.push_back(std::string("202612") + (day < 10 ? "0" : "") + std::to_string(day) + time);
            c.faces.clear();
            for (const auto& face : all)
                c.faces.push_back(face.c_str());
        }
        expectRead(c);
    }
    // Started years before: 12 a day for 14 days, every quarter of an hour from 9 to 12.
    const auto quarters =
        read(event("DTSTART:20200101T090000Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=15;BYHOUR=9,10,11\r\n"),
             at("2026-12-01T00:00:00Z"), at("2026-12-15T00:00:00Z"));
    ASSERT_EQ(quarters.size(), 168u);
    EXPECT_EQ(shown(quarters.front().start), "2026-12-01T09:00:00Z");
    EXPECT_EQ(shown(quarters.back().start), "2026-12-14T11:45:00Z");
    // The start counts as the first; the next two are the first seconds of the next 29 February.
    const auto leap =
        read(event("DTSTART:20270101T000000Z\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=29;COUNT=3\r\n"),
             at("2027-01-01T00:00:00Z"), at("2029-01-01T00:00:00Z"));
    std::vector<std::string> starts;
    for (const auto& one : leap)
        starts.push_back(shown(one.start));
    EXPECT_EQ(starts, (std::vector<std::string>{"2027-01-01T00:00:00Z", "2028-02-29T00:00:00Z",
                                                "2028-02-29T00:00:01Z"}));
}

// RFC 7529's SKIP: a day a rule names that its month lacks is made once the rule's lists are read, then moved
// to the month's last day (BACKWARD) or the next month's first (FORWARD); the count counts the moved ones,
// and a moved day that is one of the rule's own comes once. Its own examples first (4.4 and 4.5).
TEST(ICalReading, SkipMovesTheDaysAMonthLacksAsRfc7529ReadsThem) {
    const RuleCase cases[] = {
        {"RSCALE=GREGORIAN;FREQ=YEARLY",
         "20120229T090000",
         {"20120229T090000", "20160229T090000", "20200229T090000"},
         false},
        {"RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=BACKWARD",
         "20120229T090000",
         {"20120229T090000", "20130228T090000", "20140228T090000", "20150228T090000", "20160229T090000"},
         false},
        {"RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD",
         "20120229T090000",
         {"20120229T090000", "20130301T090000", "20140301T090000", "20150301T090000", "20160229T090000"},
         false},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;COUNT=4",
         "20150131T090000",
         {"20150131T090000", "20150331T090000", "20150531T090000", "20150731T090000"},
         true},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;COUNT=4;SKIP=BACKWARD",
         "20150131T090000",
         {"20150131T090000", "20150228T090000", "20150331T090000", "20150430T090000"},
         true},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;COUNT=4;SKIP=FORWARD",
         "20150131T090000",
         {"20150131T090000", "20150301T090000", "20150331T090000", "20150501T090000"},
         true},
        // Every month's last day, counted.
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=31;SKIP=BACKWARD;COUNT=12",
         "20270131T090000",
         {"20270131T090000", "20270228T090000", "20270331T090000", "20270430T090000", "20270531T090000",
          "20270630T090000", "20270731T090000", "20270831T090000", "20270930T090000", "20271031T090000",
          "20271130T090000", "20271231T090000"},
         true},
        // Moved onto days the rule names itself: each comes once, and counts once.
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=29,30,31;SKIP=BACKWARD;COUNT=5",
         "20270129T090000",
         {"20270129T090000", "20270130T090000", "20270131T090000", "20270228T090000", "20270329T090000"},
         true},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=1,31;SKIP=FORWARD;COUNT=5",
         "20270131T090000",
         {"20270131T090000", "20270201T090000", "20270301T090000", "20270331T090000", "20270401T090000"},
         true},
        // Within one year's months; a set position picks among the moved days too.
        {"RSCALE=GREGORIAN;FREQ=YEARLY;BYMONTH=2,4;BYMONTHDAY=30;SKIP=FORWARD",
         "20270301T090000",
         {"20270301T090000", "20270430T090000", "20280301T090000", "20280430T090000"},
         false},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=28,31;BYSETPOS=-1;SKIP=BACKWARD;COUNT=3",
         "20270131T090000",
         {"20270131T090000", "20270228T090000", "20270331T090000"},
         true},
        // Not moved: a day counted from the month's end, a day a weekday limits, a rule of days, a SKIP
        // without RSCALE, and OMIT.
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=-31;SKIP=BACKWARD;COUNT=3",
         "20270101T090000",
         {"20270101T090000", "20270301T090000", "20270501T090000"},
         true},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=31;BYDAY=MO,TU,WE,TH,FR,SA,SU;SKIP=BACKWARD;COUNT=3",
         "20270131T090000",
         {"20270131T090000", "20270331T090000", "20270531T090000"},
         true},
        {"RSCALE=GREGORIAN;FREQ=DAILY;BYMONTHDAY=31;SKIP=FORWARD;COUNT=3",
         "20270131T090000",
         {"20270131T090000", "20270331T090000", "20270531T090000"},
         true},
        {"FREQ=MONTHLY;BYMONTHDAY=31;SKIP=BACKWARD;COUNT=3",
         "20270131T090000",
         {"20270131T090000", "20270331T090000", "20270531T090000"},
         true},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=31;SKIP=OMIT;COUNT=3",
         "20270131T090000",
         {"20270131T090000", "20270331T090000", "20270531T090000"},
         true},
    };
    for (const auto& c : cases)
        expectRead(c);
    // A 30 February moved back falls every year: no rule that never falls.
    const auto moved =
        read(event("DTSTART:20270101T090000Z\r\nRRULE:RSCALE=GREGORIAN;FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30;"
                   "SKIP=BACKWARD\r\n"),
             at("2027-01-01T00:00:00Z"), at("2029-12-31T00:00:00Z"));
    std::vector<std::string> starts;
    for (const auto& one : moved)
        starts.push_back(shown(one.start));
    EXPECT_EQ(starts, (std::vector<std::string>{"2027-01-01T09:00:00Z", "2027-02-28T09:00:00Z",
                                                "2028-02-29T09:00:00Z", "2029-02-28T09:00:00Z"}));
    // A day's event, and a rule that leaves days out.
    EXPECT_EQ(
        read(event("DTSTART;VALUE=DATE:20120229\r\nRRULE:RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD\r\n"),
             at("2012-02-01T00:00:00Z"), at("2016-12-31T00:00:00Z"))
            .size(),
        5u);
    EXPECT_EQ(read(event("DTSTART:20270101T090000Z\r\nRRULE:FREQ=DAILY;COUNT=60\r\n"
                         "EXRULE:RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=31;SKIP=BACKWARD\r\n"),
                   at("2027-01-01T00:00:00Z"), at("2027-03-31T00:00:00Z"))
                  .size(),
              58u)
        << "31 January and 28 February left out";
}

// A counted rule of seconds, minutes or hours that no part limits is counted on to any window, whatever the
// event's share: its occurrences there, up to its count's last.
TEST(ICalReading, ACountedRuleOfTheClockGivesItsOccurrencesInAnyWindowUpToItsCount) {
    const ical::Expansion share{
        .cap = 5000, .stop = {}, .zones = nullptr, .spent = [] { return true; }, .pause = {}};
    const WallTime start = at("2027-01-01T00:00:00Z");
    const struct {
        const char* rule;
        WallTime from;
        std::chrono::seconds span;
        std::size_t found;
        const char* first;
    } cases[] = {
        {"FREQ=SECONDLY;COUNT=5000000", start + std::chrono::days(45), std::chrono::seconds(600), 601,
         "2027-02-15T00:00:00Z"},
        // The count's last second is 4,999,999 s after the start.
        {"FREQ=SECONDLY;COUNT=5000000", start + std::chrono::seconds(4999900), std::chrono::seconds(200), 100,
         "2027-02-27T20:51:40Z"},
        {"FREQ=SECONDLY;COUNT=5000000", start + std::chrono::seconds(5000000), std::chrono::seconds(200), 0,
         ""},
        {"FREQ=SECONDLY;INTERVAL=3;COUNT=2000000", start + std::chrono::days(60) + std::chrono::seconds(1),
         std::chrono::seconds(30), 10, "2027-03-02T00:00:03Z"},
        {"FREQ=MINUTELY;INTERVAL=7;COUNT=3000000", start + std::chrono::days(3650), std::chrono::hours(7), 60,
         "2036-12-29T00:06:00Z"},
        {"FREQ=MINUTELY;BYSECOND=0,30;COUNT=4000000", start + std::chrono::days(1000),
         std::chrono::minutes(5), 11, "2029-09-27T00:00:00Z"},
        {"FREQ=HOURLY;BYMINUTE=0,30;COUNT=4000000", start + std::chrono::days(36500), std::chrono::hours(5),
         11, "2126-12-08T00:00:00Z"},
    };
    for (const auto& c : cases) {
        const auto found = read(event("DTSTART:20270101T000000Z\r\nRRULE:" + std::string(c.rule) + "\r\n"),
                                c.from, c.from + c.span, share);
        ASSERT_EQ(found.size(), c.found) << c.rule;
        if (!found.empty()) {
            EXPECT_EQ(shown(found.front().start), c.first) << c.rule;
        }
    }
    // In a zone whose clocks went forward between the start and the window.
    const WallTime spring = at("2027-04-10T12:00:00Z");
    const auto zoned =
        read(event("DTSTART;TZID=Europe/Berlin:20270301T000000\r\nRRULE:FREQ=SECONDLY;COUNT=5000000\r\n"),
             spring, spring + std::chrono::seconds(600), share);
    ASSERT_EQ(zoned.size(), 601u);
    EXPECT_EQ(zoned.front().start, spring);
}

// A whole day left out is that day of the event's own zone, for every occurrence however it was expanded (its
// start, an RDATE, its rule's), whatever the window's start: the day of the event's clock face, not UTC's.
TEST(ICalReading, AWholeDayLeftOutIsTheEventsDayInItsZone) {
    const struct {
        const char* name;
        std::string lines;
        const char* from;
        std::vector<std::string> starts;
    } cases[] = {
        // Auckland is 13 hours ahead: its 7 March at 00:30 is 6 March in UTC.
        {"zoned, from before the start",
         "DTSTART;TZID=Pacific/Auckland:20260307T003000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
         "RDATE;TZID=Pacific/Auckland:20260307T200000\r\nEXDATE;VALUE=DATE:20260307\r\n",
         "2026-03-06T00:00:00Z",
         {"2026-03-07T11:30:00Z", "2026-03-08T11:30:00Z"}},
        {"zoned, from after the start",
         "DTSTART;TZID=Pacific/Auckland:20260307T003000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
         "RDATE;TZID=Pacific/Auckland:20260307T200000\r\nEXDATE;VALUE=DATE:20260307\r\n",
         "2026-03-06T12:00:00Z",
         {"2026-03-07T11:30:00Z", "2026-03-08T11:30:00Z"}},
        {"in UTC, an RDATE of the day too",
         "DTSTART:20260307T153000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\nRDATE:20260307T100000Z\r\n"
         "EXDATE;VALUE=DATE:20260307\r\n",
         "2026-03-07T12:00:00Z",
         {"2026-03-08T15:30:00Z", "2026-03-09T15:30:00Z"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> starts;
        for (const auto& one : read(event(c.lines), at(c.from), at("2026-03-10T00:00:00Z")))
            starts.push_back(shown(one.start));
        EXPECT_EQ(starts, c.starts) << c.name;
    }
    // A day's event: its day left out, the others kept.
    const auto days = [&](const std::string& more) {
        std::vector<WallTime> out;
        for (const auto& one :
             read(event("DTSTART;VALUE=DATE:20260307\r\nRRULE:FREQ=DAILY;COUNT=3\r\n" + more),
                  at("2026-03-05T00:00:00Z"), at("2026-03-12T00:00:00Z")))
            out.push_back(one.start);
        return out;
    };
    const auto all = days("");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(days("EXDATE;VALUE=DATE:20260308\r\n"), (std::vector<WallTime>{all[0], all[2]}));
}

} // namespace
} // namespace tandro::platform

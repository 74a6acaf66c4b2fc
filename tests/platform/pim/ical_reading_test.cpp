#include "platform/pim/ical_reading.hpp"

#include "base/time/iso8601.hpp"

#include <glib.h>
#include <gtest/gtest.h>

namespace tandro::platform {
namespace {

WallTime at(const char* text) {
    return *iso8601::parse(text);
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
                   {.cap = 100, .stop = {}, .calendarClient = nullptr})
                  .size(),
              100u);
    EXPECT_TRUE(read(everySecond, from, from + std::chrono::hours(24),
                     {.cap = 5000, .stop = [] { return true; }, .calendarClient = nullptr})
                    .empty());
    // A rule with a count ends where it ends, however long ago.
    const std::string three =
        event("DTSTART:20000101T000000Z\r\nDTEND:20000101T000001Z\r\nRRULE:FREQ=MINUTELY;COUNT=3\r\n");
    EXPECT_TRUE(read(three, from, from + std::chrono::hours(1)).empty());
    EXPECT_EQ(read(three, at("2000-01-01T00:00:00Z"), at("2000-01-01T01:00:00Z")).size(), 3u);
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

// Only an event's first rule is read, however many follow it: the rules after it all go, not every other one.
TEST(ICalReading, OnlyTheFirstOfSeveralRulesIsRead) {
    const WallTime from = at("2026-12-01T00:00:00Z");
    const auto found =
        read(event("DTSTART:20261201T090000Z\r\nDTEND:20261201T100000Z\r\nRRULE:FREQ=DAILY\r\n"
                   "RRULE:FREQ=DAILY\r\nRRULE:FREQ=SECONDLY\r\nRRULE:FREQ=HOURLY\r\nRRULE:FREQ=MINUTELY\r\n"
                   "RRULE:FREQ=SECONDLY\r\n"),
             from, from + std::chrono::hours(48));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].start, at("2026-12-02T09:00:00Z"));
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

} // namespace
} // namespace tandro::platform

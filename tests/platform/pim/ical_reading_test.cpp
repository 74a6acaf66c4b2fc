#include "platform/pim/ical_reading.hpp"

#include "base/time/iso8601.hpp"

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

} // namespace
} // namespace tandro::platform

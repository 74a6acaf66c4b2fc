// The demo's times of day: an hour the clocks skip is the first valid time after it, one they repeat is
// the first of the two.
#include "TandroApp/app/demo_time.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tandro::demo {
namespace {

TEST(DemoTime, AnHourOfTheDayIsItsFirstInstantAcrossTheClocksChanges) {
    struct Case {
        const char* zone;
        int year, month, day, hour, minute;
        const char* expected;
    };
    const Case cases[] = {
        {"America/New_York", 2026, 11, 1, 0, 30, "2026-11-01T04:30:00Z"},
        {"America/New_York", 2026, 11, 1, 1, 30, "2026-11-01T05:30:00Z"}, // repeated: the first
        {"America/New_York", 2026, 11, 1, 3, 0, "2026-11-01T08:00:00Z"},
        {"America/New_York", 2026, 3, 8, 2, 30, "2026-03-08T07:00:00Z"}, // skipped: the next valid time
        {"America/New_York", 2026, 3, 8, 4, 0, "2026-03-08T08:00:00Z"},
        {"Australia/Lord_Howe", 2026, 4, 5, 1, 45, "2026-04-04T14:45:00Z"}, // half an hour repeated
        {"Asia/Kolkata", 2026, 12, 31, 9, 0, "2026-12-31T03:30:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.month) + "/" + std::to_string(c.day) + " " +
                     std::to_string(c.hour) + ":" + std::to_string(c.minute));
        const TimeZone zone(c.zone);
        const auto noon = zone.calendar().date(c.year, c.month, c.day, 12, 0);
        ASSERT_TRUE(noon);
        EXPECT_EQ(iso8601::parse(at(c.hour, c.minute, 0, zone, *noon)), iso8601::parse(c.expected));
    }
}

} // namespace
} // namespace tandro::demo

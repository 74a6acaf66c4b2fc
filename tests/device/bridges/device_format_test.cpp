/*
 * Fixes the text forms of dates and short strings used by the device code. Machine dates are
 * checked in UTC against a constant, whereas days and stamps are compared with values built by a
 * Calendar in the system zone, so the results hold wherever the tests run.
 */
#include "device/bridges/device_format.hpp"

#include "base/time/calendar.hpp"
#include "base/time/time_zone.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

WallTime at(std::int64_t unixSeconds, int millis = 0) {
    return WallTime(std::chrono::seconds(unixSeconds) + std::chrono::milliseconds(millis));
}

constexpr std::int64_t kMarchFirst = 1740837909; // 2025-03-01T14:05:09Z

TEST(DeviceFormat, MachineDatesAreUtcWithOrWithoutMilliseconds) {
    // The 250 ms are dropped here and kept by the fractional form.
    EXPECT_EQ(DeviceFormat::iso(at(kMarchFirst, 250)), "2025-03-01T14:05:09Z");
    EXPECT_EQ(DeviceFormat::isoFractional(at(kMarchFirst, 250)), "2025-03-01T14:05:09.250Z");
}

TEST(DeviceFormat, DaysAndStampsInTheSystemZone) {
    const Calendar local(systemTimeZoneId());
    const auto noon = *local.date(2025, 3, 1, 9, 5);
    EXPECT_EQ(DeviceFormat::day(noon), "2025-03-01");
    EXPECT_EQ(DeviceFormat::stamp(*local.date(2025, 3, 1, 21, 5)), "2025-03-01 21:05") << "a 24-hour clock";
}

TEST(DeviceFormat, ReadsEitherIsoFormElseTheDay) {
    const Calendar local(systemTimeZoneId());
    EXPECT_EQ(DeviceFormat::date("2025-03-01T14:05:09Z"), at(kMarchFirst));
    EXPECT_EQ(DeviceFormat::date("2025-03-01T14:05:09.250Z"), at(kMarchFirst, 250));
    EXPECT_EQ(DeviceFormat::date("2025-03-01"), local.date(2025, 3, 1));
    // A space in place of the T is not an accepted ISO form, so the time is ignored and the result
    // equals that of the bare date.
    EXPECT_EQ(DeviceFormat::date("2025-03-01 14:05:09"), local.date(2025, 3, 1))
        << "only the day of it reads";
    EXPECT_EQ(DeviceFormat::date(""), std::nullopt);
    EXPECT_EQ(DeviceFormat::date(std::nullopt), std::nullopt);
    EXPECT_EQ(DeviceFormat::date("next Tuesday"), std::nullopt);
    // A day that does not exist is refused, not rolled over into March.
    EXPECT_EQ(DeviceFormat::date("2025-02-30"), std::nullopt);
}

TEST(DeviceFormat, OneLineAndClip) {
    // A bare line feed becomes a mark with one space on each side; a carriage return before it
    // leaves a second space in front of the mark.
    EXPECT_EQ(DeviceFormat::oneLine("first\nsecond\r\nthird  x"), "first \u23CE second  \u23CE third  x");
    EXPECT_EQ(DeviceFormat::clip("héllo", 5), "héllo");
    // The ellipsis comes on top of the limit: four characters are kept and the result is five
    // long.
    EXPECT_EQ(DeviceFormat::clip("héllo", 4), "héll\u2026");
    // Each thumb with its skin tone is two code points but counts as one character, so the cut
    // does not separate them.
    EXPECT_EQ(DeviceFormat::clip("👍🏽👍🏽", 1), "👍🏽\u2026") << "characters, not bytes";
}

} // namespace
} // namespace tandro::device

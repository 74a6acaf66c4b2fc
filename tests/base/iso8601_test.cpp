/*
 * Checks reading and writing of instants as ISO 8601 text with a date, a time and a Z or offset.
 * Parsing refuses incomplete, loosely written or impossible times and those a nanosecond instant
 * cannot hold. Formatting writes UTC with three fraction digits unless told to leave them out, so
 * the round trip holds for times of whole milliseconds.
 */
#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace std::chrono;

namespace {

// The day is converted to nanoseconds first, so it must lie within about 1677 to 2262.
WallTime at(sys_days day, nanoseconds since = {}) {
    return WallTime(day) + since;
}

} // namespace

TEST(Iso8601, ParsesInternetDateTimes) {
    const auto base = 2024y / May / 1d;
    struct Case {
        std::string text;
        WallTime expected;
    };
    // An offset is subtracted to reach UTC: 11:30+02:00 is 09:30Z, and 00:15+01:00 on 1 May falls
    // back to 23:15Z on 30 April. Digits beyond the ninth of a fraction are dropped.
    const Case cases[] = {
        {"2024-05-01T09:30:00Z", at(base, 9h + 30min)},
        {"2024-05-01t09:30:00z", at(base, 9h + 30min)},
        {"2024-05-01T09:30:00.250Z", at(base, 9h + 30min + 250ms)},
        {"2024-05-01T09:30:00.5Z", at(base, 9h + 30min + 500ms)},
        {"2024-05-01T09:30:00.123456789Z", at(base, 9h + 30min + 123456789ns)},
        {"2024-05-01T09:30:00.1234567891Z", at(base, 9h + 30min + 123456789ns)},
        {"2024-05-01T11:30:00+02:00", at(base, 9h + 30min)},
        {"2024-05-01T04:00:00-05:30", at(base, 9h + 30min)},
        {"2024-05-01T11:30:00+0200", at(base, 9h + 30min)},
        {"2024-05-01T00:15:00+01:00", at(2024y / April / 30d, 23h + 15min)},
        {"2024-02-29T23:59:59Z", at(2024y / February / 29d, 23h + 59min + 59s)},
        {"1969-12-31T23:59:59.999Z", at(1969y / December / 31d, 23h + 59min + 59s + 999ms)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso8601::parse(c.text), c.expected) << c.text;
    }
}

TEST(Iso8601, RejectsMalformedOrOutOfRange) {
    // Date and time fields have fixed widths, a fraction needs a point and at least one digit, and
    // second 60 is refused, so a leap second cannot be read.
    for (const char* bad : {
             "",
             "2024-05-01",
             "2024-05-01T09:30Z",
             "2024-05-01T09:30:00",
             "2024-05-01 09:30:00Z",
             "2024-5-01T09:30:00Z",
             "2024-05-01T09:30:00.Z",
             "2024-05-01T09:30:00,5Z",
             "2024-05-01T09:30:00+2:00",
             "2024-05-01T09:30:00+24:00",
             "2024-05-01T09:30:00+02:60",
             "2024-13-01T09:30:00Z",
             "2023-02-29T09:30:00Z",
             "2024-04-31T09:30:00Z",
             "2024-05-01T24:00:00Z",
             "2024-05-01T09:60:00Z",
             "2024-05-01T09:30:60Z",
             "2024-05-01T09:30:00Zjunk",
             " 2024-05-01T09:30:00Z",
             // Outside what a nanosecond instant can hold.
             "0999-01-01T00:00:00Z",
             "1677-01-01T00:00:00Z",
             "2263-01-01T00:00:00Z",
             "9999-12-31T23:59:59+14:00",
         }) {
        EXPECT_FALSE(iso8601::parse(bad)) << bad;
    }
    // The first and last milliseconds of the whole years that fit; both must come back as the same
    // text.
    for (const char* edge : {"1678-01-01T00:00:00.000Z", "2261-12-31T23:59:59.999Z"}) {
        const auto parsed = iso8601::parse(edge);
        ASSERT_TRUE(parsed) << edge;
        EXPECT_EQ(iso8601::format(*parsed, iso8601::Fraction::milliseconds), edge);
    }
}

TEST(Iso8601, FormatsUtcWithMilliseconds) {
    struct Case {
        WallTime time;
        std::string withMillis;
        std::string whole;
    };
    // Fractions are cut towards the earlier time, not rounded. The last case lies 500 microseconds
    // before 1970: cutting towards zero would give 1970-01-01T00:00:00, but the result must stay
    // in 1969.
    const Case cases[] = {
        {at(2024y / May / 1d, 9h + 30min + 250ms), "2024-05-01T09:30:00.250Z", "2024-05-01T09:30:00Z"},
        {at(2024y / May / 1d, 9h + 999999999ns), "2024-05-01T09:00:00.999Z", "2024-05-01T09:00:00Z"},
        {at(1970y / January / 1d), "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00Z"},
        {at(1969y / December / 31d, 23h + 59min + 59s + 999500us), "1969-12-31T23:59:59.999Z",
         "1969-12-31T23:59:59Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso8601::format(c.time), c.withMillis);
        EXPECT_EQ(iso8601::format(c.time, iso8601::Fraction::none), c.whole);
    }
}

TEST(Iso8601, RoundTripsMilliseconds) {
    const auto t = at(2031y / October / 9d, 17h + 4min + 5s + 6ms);
    EXPECT_EQ(iso8601::parse(iso8601::format(t)), t);
}

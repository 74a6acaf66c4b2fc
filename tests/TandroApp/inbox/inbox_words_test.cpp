/*
 * Checks the inbox's channel names, row times, day labels and snooze choices against fixed
 * instants. The current time and the zone are passed into each time-dependent call, and a locale
 * where words depend on one, so the expected values do not hang on the machine's clock. Stamps are
 * written in UTC while the expectations follow local calendar days, so most cases sit right beside
 * a local midnight or the 18:00 limit.
 */
#include "TandroApp/inbox/inbox_words.hpp"

#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

#include <chrono>

using namespace tandro;

namespace {

// The parse result is dereferenced without a check, so the argument must be a well-formed stamp.
WallTime at(const char* iso) {
    return *iso8601::parse(iso);
}

// New York is five hours behind UTC on the winter dates used here, which puts local midnight at
// 05:00Z.
const TimeZone newYork("America/New_York");
const text::Locale english("en_US");

TEST(InboxWords, ChannelWordsMatchExactly) {
    const struct {
        const char* value;
        const char* word;
    } cases[] = {{"email", "Email"},       {"text", "Text"},         {"chat", "Website chat"},
                 {"whatsapp", "WhatsApp"}, {"linkedin", "LinkedIn"}, {"youtube", "YouTube"},
                 {"google", "Google"},     {"Email", "Message"},     {"", "Message"},
                 {"fax", "Message"}};
    for (const auto& c : cases)
        EXPECT_EQ(InboxWords::channel(c.value), c.word) << c.value;
}

TEST(InboxWords, TheTimeOfARow) {
    // Tuesday 2026-12-08 10:00 in New York.
    const WallTime now = at("2026-12-08T15:00:00Z");
    // Dates from an earlier year get no year, and a stamp without a time of day gives an empty
    // string, just as unreadable text does.
    const struct {
        const char* stamp;
        const char* words;
    } cases[] = {
        {"2026-12-08T14:58:01Z", "Now"},              // 119 s
        {"2026-12-08T14:58:00.000Z", "9:58\u202FAM"}, // 120 s, with fractional seconds
        {"2026-12-08T16:00:00Z", "Now"},              // an hour ahead
        {"2026-12-15T16:00:00Z", "Now"},              // a week ahead
        {"2026-12-07T15:00:00Z", "Yesterday"},
        {"2026-12-02T15:00:00Z", "Wed"},   // six days back
        {"2026-12-01T15:00:00Z", "Dec 1"}, // seven days back
        {"2025-12-01T15:00:00Z", "Dec 1"},
        {"2026-12-08", ""},
        {"soon", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InboxWords::when(c.stamp, now, newYork, english), c.words) << c.stamp;
    // 23:59 the day before, seen at 00:05.
    EXPECT_EQ(InboxWords::when("2026-12-08T04:59:00Z", at("2026-12-08T05:05:00Z"), newYork, english),
              "Yesterday");
    // Another locale writes its own forms.
    EXPECT_EQ(InboxWords::when("2026-12-08T14:00:00Z", now, newYork, text::Locale("de_DE")), "09:00");
}

TEST(InboxWords, TheLabelOfADay) {
    const WallTime now = at("2026-12-08T15:00:00Z");
    // 05:00Z is exactly midnight in New York, the first instant of today; one second less falls on
    // the day before.
    EXPECT_EQ(InboxWords::day(at("2026-12-08T05:00:00Z"), now, newYork, english), "Today");
    EXPECT_EQ(InboxWords::day(at("2026-12-08T04:59:59Z"), now, newYork, english), "Yesterday");
    // Tomorrow has no word of its own and gets the weekday and date like other days.
    EXPECT_EQ(InboxWords::day(at("2026-12-09T15:00:00Z"), now, newYork, english), "Wednesday, Dec 9");
    EXPECT_EQ(InboxWords::day(at("2025-03-04T15:00:00Z"), now, newYork, english), "Tuesday, Mar 4");
}

TEST(InboxSnooze, TheChoicesBeforeAndFromSixInTheEvening) {
    using Titles = std::vector<std::string>;
    const auto titles = [](const std::vector<InboxSnooze::Choice>& choices) {
        Titles out;
        for (const auto& c : choices)
            out.push_back(c.title);
        return out;
    };
    const auto before = InboxSnooze::options(at("2026-12-08T22:59:00Z"), newYork); // 17:59
    EXPECT_EQ(titles(before), (Titles{"This evening", "Tomorrow morning", "Next week"}));
    // The evening choice is still offered one minute ahead of its own time.
    EXPECT_EQ(before[0].at, at("2026-12-08T23:00:00Z"));
    EXPECT_EQ(before[1].at, at("2026-12-09T13:00:00Z"));
    EXPECT_EQ(before[2].at, at("2026-12-15T13:00:00Z"));
    // At exactly 18:00 the evening choice drops out, so tomorrow morning moves to index 0.
    const auto from = InboxSnooze::options(at("2026-12-08T23:00:00Z"), newYork); // 18:00
    EXPECT_EQ(titles(from), (Titles{"Tomorrow morning", "Next week"}));
    // Friday 23:30: Saturday 08:00 and the next Friday 08:00.
    const auto friday = InboxSnooze::options(at("2026-12-12T04:30:00Z"), newYork);
    EXPECT_EQ(friday[0].at, at("2026-12-12T13:00:00Z"));
    EXPECT_EQ(friday[1].at, at("2026-12-18T13:00:00Z"));
}

TEST(InboxSnooze, AnotherZoneReckonsEverythingInThatZone) {
    // 17:30 in Tokyo is 03:30 in New York: the evening is Tokyo's.
    const TimeZone tokyo("Asia/Tokyo");
    const auto choices = InboxSnooze::options(at("2026-12-08T08:30:00Z"), tokyo);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].at, at("2026-12-08T09:00:00Z"));
    // 08:00 on 9 December in Tokyo, nine hours ahead of UTC, is 23:00Z on the 8th.
    EXPECT_EQ(InboxSnooze::tomorrow(at("2026-12-08T08:30:00Z"), tokyo), at("2026-12-08T23:00:00Z"));
    EXPECT_EQ(InboxSnooze::options(at("2026-12-08T09:00:00Z"), tokyo).size(), 2u);
}

} // namespace

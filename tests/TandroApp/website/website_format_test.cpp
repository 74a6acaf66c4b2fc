/*
 * Runs tables of inputs through WebsiteFormat and compares the exact words that come out: the
 * status pill, the short form of a timestamp and the line about the month's remaining help.
 * Locale, time zone and current time are all handed in, so the results don't depend on the
 * machine's settings.
 */
#include "TandroApp/website/website_format.hpp"
#include "tests/TandroApp/website/website_feature.hpp"

#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::website_test;

namespace {

const text::Locale us{"en_US"};

// The match is case-sensitive: "live" gives the ok pill, while "Live" and an empty status both
// fall to the neutral "Draft". A status outside the table's named ones therefore reads as a draft
// instead of failing.
TEST(WebsiteFormat, StatusWordsMatchTheRawValueExactly) {
    const std::vector<std::tuple<std::string, std::string, Pill::Tone>> cases{
        {"live", "Live", Pill::Tone::ok},
        {"live_with_changes", "Live", Pill::Tone::ok},
        {"building", "Being made", Pill::Tone::blue},
        {"ready", "Ready to go live", Pill::Tone::blue},
        {"offline", "Offline", Pill::Tone::warn},
        {"draft", "Draft", Pill::Tone::neutral},
        {"Live", "Draft", Pill::Tone::neutral},
        {"", "Draft", Pill::Tone::neutral},
    };
    auto site = siteWith();
    for (const auto& [raw, words, tone] : cases) {
        site.status = StudioSiteResponse::Status(raw);
        EXPECT_EQ(WebsiteFormat::status(site), std::make_pair(words, tone)) << raw;
    }
}

// The day is decided in the given zone, not in UTC. New York is five hours behind on this date, so
// 04:00Z on March 2 is still 11 PM today, and 04:59Z on March 1 is already Feb 28. July is four
// hours behind, so 16:30Z reads 12:30, and the year is not shown. Text without a full date and
// time gives an empty string.
TEST(WebsiteFormat, TimesReadTodayOrTheMonthDayAndTime) {
    const TimeZone zone("America/New_York");
    const WallTime now = *iso8601::parse("2026-03-01T20:00:00Z"); // 3 PM in New York
    const std::vector<std::pair<std::string, std::string>> cases{
        {"2026-03-01T19:50:00Z", "today at 2:50\u202fPM"},
        {"2026-03-01T19:05:09.5+00:00", "today at 2:05\u202fPM"},
        {"2026-03-02T04:00:00Z", "today at 11:00\u202fPM"},
        {"2026-03-01T04:59:00Z", "Feb 28, 11:59\u202fPM"},
        {"2025-07-04T16:30:00Z", "Jul 4, 12:30\u202fPM"},
        {"2026-03-01", ""},
        {"", ""},
        {"soon", ""},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(WebsiteFormat::when(text, now, zone, us), words) << text;
}

// Without a count of changes there is no line at all, even when the renewal date is known. One
// change takes the singular and exactly zero has its own sentence, with the renewal placed before
// the full stop. A renewal that is not a date is shown as it came, so "soon" stays "soon".
TEST(WebsiteFormat, HelpCountsTheChangesLeftAndTheRenewal) {
    using Budget = studio::Budget;
    const std::vector<std::pair<std::optional<Budget>, std::optional<std::string>>> cases{
        {std::nullopt, std::nullopt},
        {Budget{std::nullopt, std::nullopt, std::string("2027-04-01")}, std::nullopt},
        {Budget{std::nullopt, 1, std::nullopt}, "About 1 change left this month"},
        {Budget{std::nullopt, 12, std::string("2027-04-01")},
         "About 12 changes left this month \u00b7 renews Apr 1"},
        {Budget{std::nullopt, -2, std::nullopt}, "About -2 changes left this month"},
        {Budget{std::nullopt, 0, std::nullopt},
         "This month\u2019s help from Studio is used up. Changes you make yourself still work."},
        {Budget{std::nullopt, 0, std::string("2027-04-01")},
         "This month\u2019s help from Studio is used up \u00b7 renews Apr 1. Changes you make yourself still "
         "work."},
        {Budget{std::nullopt, 3, std::string("soon")}, "About 3 changes left this month \u00b7 renews soon"},
    };
    for (const auto& [budget, words] : cases)
        EXPECT_EQ(WebsiteFormat::help(budget, us), words) << words.value_or("none");
}

} // namespace

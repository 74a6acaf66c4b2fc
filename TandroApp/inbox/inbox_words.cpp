/*
 * Turns raw channel values and timestamps into the short labels of the inbox, and works out the
 * moments a conversation can be snoozed to. The caller's `now` and the zone's calendar decide what
 * counts as the same day, the day before or a later one. The labels test from the nearest time to
 * the farthest and return at the first match, so the order of the tests matters. Both snooze
 * functions get their moments from `dayAt`.
 */
#include "TandroApp/inbox/inbox_words.hpp"

#include "TandroApp/home/today_rules.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "base/time/iso8601.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <utility>

namespace tandro {

namespace {

/// Days since the civil epoch of a calendar date, so that two dates subtract to a day count whatever the
/// length of the days between them.
std::int64_t dayNumber(const DateComponents& c) {
    // 1 March minus 28 February gives 1 in a common year and 2 in a leap year. The fields go in
    // unchecked, so they must form a real date.
    return std::chrono::sys_days(
               std::chrono::year_month_day(std::chrono::year(c.year),
                                           std::chrono::month(static_cast<unsigned>(c.month)),
                                           std::chrono::day(static_cast<unsigned>(c.day))))
        .time_since_epoch()
        .count();
}

/// The start of `now`'s day plus `days` days (the day itself when that fails) plus `minutes` minutes.
WallTime dayAt(WallTime now, const Calendar& calendar, int days, int minutes) {
    // The day is stepped through the calendar, not by adding 24 hours, because a day with a clock
    // change is shorter or longer.
    const WallTime start = calendar.startOfDay(now).value_or(now);
    const WallTime day = calendar.addingDays(start, days).value_or(start);
    return day + std::chrono::minutes(minutes);
}

} // namespace

std::string InboxWords::channel(std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> words{{
        {"email", "Email"},
        {"text", "Text"},
        {"chat", "Website chat"},
        {"whatsapp", "WhatsApp"},
        {"facebook", "Facebook"},
        {"instagram", "Instagram"},
        {"threads", "Threads"},
        {"bluesky", "Bluesky"},
        {"linkedin", "LinkedIn"},
        {"youtube", "YouTube"},
        {"google", "Google"},
    }};
    for (const auto& [raw, word] : words)
        if (raw == value)
            return std::string(word);
    return "Message";
}

std::string InboxWords::when(std::string_view timestamp, WallTime now, const TimeZone& zone,
                             const text::Locale& locale) {
    const auto date = iso8601::parse(timestamp);
    if (!date)
        return "";
    // A later time gives a negative difference, which is also under 120 seconds. Testing this
    // before the day keeps a message from 23:59:30 read at 00:00:30 as "Now", not "Yesterday".
    if (now - *date < std::chrono::seconds(120))
        return "Now";
    const Calendar& calendar = zone.calendar();
    if (calendar.isSameDay(*date, now))
        return TodayWords::shortTime(*date, zone, locale);
    const auto startOfDate = calendar.startOfDay(*date);
    const auto startOfNow = calendar.startOfDay(now);
    if (startOfDate && startOfNow) {
        // Counts dates, not elapsed hours: Wednesday 23:00 seen on Friday 01:00 is 26 hours old
        // but 2 days back, so it shows its weekday. At 7 days the weekday would be today's own
        // name, so the month and day take over.
        const std::int64_t days =
            dayNumber(calendar.components(*startOfNow)) - dayNumber(calendar.components(*startOfDate));
        if (days == 1)
            return "Yesterday";
        if (days <= 6)
            return TodayWords::fields(*date, "EEE", zone, locale);
    }
    return TodayWords::fields(*date, "MMMd", zone, locale);
}

std::string InboxWords::day(WallTime date, WallTime now, const TimeZone& zone, const text::Locale& locale) {
    const Calendar& calendar = zone.calendar();
    if (calendar.isSameDay(date, now))
        return "Today";
    if (const auto dayBefore = calendar.addingDays(now, -1);
        dayBefore && calendar.isSameDay(date, *dayBefore))
        return "Yesterday";
    return TodayWords::fields(date, "EEEEMMMd", zone, locale);
}

std::vector<InboxSnooze::Choice> InboxSnooze::options(WallTime now, const TimeZone& zone) {
    // A fresh Gregorian calendar in the zone: the zone's own.
    const Calendar& calendar = zone.calendar();
    std::vector<Choice> out;
    // Minute 1079 is 17:59, the last one with 18:00 (minute 1080) still ahead.
    if (TodayRules::minuteOfDay(now, zone) <= 1079)
        out.push_back({"This evening", dayAt(now, calendar, 0, 1080)});
    out.push_back({"Tomorrow morning", tomorrow(now, zone)});
    out.push_back({"Next week", dayAt(now, calendar, 7, 480)});
    return out;
}

WallTime InboxSnooze::tomorrow(WallTime now, const TimeZone& zone) {
    return dayAt(now, zone.calendar(), 1, 480);
}

} // namespace tandro

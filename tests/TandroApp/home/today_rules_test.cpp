/*
 * Checks the pure rules behind the today screen: which day is shown, what the brief says, which
 * hours and lanes the strip uses, and how reminders and bookings are sorted. The rules get the
 * current time and zone as arguments, so the tests run on fixed instants and need no clock. Times
 * are written in UTC while the results follow Toronto, five hours behind in winter and four in
 * summer. Tables of cases put the days when clocks change beside ordinary ones, because clock time
 * and elapsed time part there.
 */
#include "TandroApp/home/today_rules.hpp"
#include "TandroApp/kit/today_words.hpp"

#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

const TimeZone toronto("America/Toronto");
const text::Locale us("en_US");

// Throws with the offending text, so a mistyped time in a table fails under its own name.
WallTime at(const char* iso) {
    auto t = iso8601::parse(iso);
    if (!t)
        throw std::invalid_argument(iso);
    return *t;
}

// Leaves out fractions so the result can be compared directly with the whole-second strings in the
// tables.
std::string iso(WallTime t) {
    return iso8601::format(t, iso8601::Fraction::none);
}

DayBooking booking(std::string id, const char* start, const char* end) {
    return {std::move(id), at(start), at(end), "Ann", "Tune-up"};
}

MeDay::Event event(std::string id, const char* start, const char* end, bool allDay = false,
                   std::optional<MeDay::Closed> closed = std::nullopt, bool opened = false) {
    return {std::move(id), "Dentist", at(start), at(end), allDay, closed, opened};
}

// The creation time is simply set to the due time, as the split under test is checked by id and
// due time.
MeDay::Reminder reminder(std::string id, const char* due) {
    return {std::move(id), "Call", at(due), at(due)};
}

} // namespace

// Toronto: 2026-03-08 has 23 hours (02:00 skips to 03:00), 2026-11-01 has 25 (02:00 comes twice).
TEST(TodayRules, ShownDayTurnsToTomorrowAtMinute1020AlsoOnShortAndLongDays) {
    struct Case {
        const char* now;
        bool evening;
        const char* todayFrom;
        const char* todayTo;
        const char* rangeFrom;
        const char* rangeTo;
        /// When the shown day next turns: 17:00, or midnight in the evening.
        const char* turns;
    };
    // Minute 1020 is 17:00 on the clock and not 17 hours after midnight. On the 23-hour day the
    // turn comes 16 hours after the day starts (05:00Z to 21:00Z), and on the 25-hour day 18 hours
    // after (04:00Z to 22:00Z).
    const Case cases[] = {
        // an ordinary day, 16:59 and 17:00 EST
        {"2026-01-15T21:59:00Z", false, "2026-01-15T05:00:00Z", "2026-01-16T05:00:00Z",
         "2026-01-15T05:00:00Z", "2026-01-16T05:00:00Z", "2026-01-15T22:00:00Z"},
        {"2026-01-15T22:00:00Z", true, "2026-01-15T05:00:00Z", "2026-01-16T05:00:00Z", "2026-01-16T05:00:00Z",
         "2026-01-17T05:00:00Z", "2026-01-16T05:00:00Z"},
        // the 23-hour day: 16:59 and 17:00 EDT
        {"2026-03-08T20:59:00Z", false, "2026-03-08T05:00:00Z", "2026-03-09T04:00:00Z",
         "2026-03-08T05:00:00Z", "2026-03-09T04:00:00Z", "2026-03-08T21:00:00Z"},
        {"2026-03-08T21:00:00Z", true, "2026-03-08T05:00:00Z", "2026-03-09T04:00:00Z", "2026-03-09T04:00:00Z",
         "2026-03-10T04:00:00Z", "2026-03-09T04:00:00Z"},
        // the 25-hour day: 16:59 and 17:00 EST
        {"2026-11-01T21:59:00Z", false, "2026-11-01T04:00:00Z", "2026-11-02T05:00:00Z",
         "2026-11-01T04:00:00Z", "2026-11-02T05:00:00Z", "2026-11-01T22:00:00Z"},
        {"2026-11-01T22:00:00Z", true, "2026-11-01T04:00:00Z", "2026-11-02T05:00:00Z", "2026-11-02T05:00:00Z",
         "2026-11-03T05:00:00Z", "2026-11-02T05:00:00Z"},
        // the night before the 23-hour day, at 23:30 EST
        {"2026-03-08T04:30:00Z", true, "2026-03-07T05:00:00Z", "2026-03-08T05:00:00Z", "2026-03-08T05:00:00Z",
         "2026-03-09T04:00:00Z", "2026-03-08T05:00:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        const auto shown = TodayRules::shownDay(at(c.now), toronto);
        EXPECT_EQ(shown.evening, c.evening);
        EXPECT_EQ(iso(shown.today.lowerBound), c.todayFrom);
        EXPECT_EQ(iso(shown.today.upperBound), c.todayTo);
        EXPECT_EQ(iso(shown.range.lowerBound), c.rangeFrom);
        EXPECT_EQ(iso(shown.range.upperBound), c.rangeTo);
        const WallTime turns = TodayRules::shownDayTurns(at(c.now), toronto);
        EXPECT_EQ(iso(turns), c.turns);
        // One second before the turn nothing may have changed, and at the turn itself something
        // must. At midnight the range stays the same, since tomorrow has become today, so the
        // difference shows in the evening flag and in today's bounds.
        EXPECT_EQ(TodayRules::shownDay(turns - std::chrono::seconds(1), toronto), shown);
        EXPECT_NE(TodayRules::shownDay(turns, toronto), shown);
    }
}

TEST(TodayRules, MinuteOfDayAndYmdFollowTheZone) {
    // 09:30:59 local is 9 * 60 + 30; the seconds are cut off, not rounded.
    EXPECT_EQ(TodayRules::minuteOfDay(at("2026-01-15T14:30:59Z"), toronto), 570);
    // Only 150 minutes have passed since midnight, but the clock reads 03:30, so the answer is
    // 210.
    EXPECT_EQ(TodayRules::minuteOfDay(at("2026-03-08T07:30:00Z"), toronto), 210); // 03:30 EDT
    // It is still 23:30 on the 15th in Toronto although the UTC date is the 16th. The Tokyo case
    // goes the other way, with local time already past midnight.
    EXPECT_EQ(TodayRules::ymd(at("2026-01-16T04:30:00Z"), toronto), "2026-01-15");
    EXPECT_EQ(TodayRules::ymd(at("2026-01-15T15:10:00Z"), TimeZone("Asia/Tokyo")), "2026-01-16");
}

// On a day the clocks change the targets stay minutes after the day's start, as counted.
TEST(TodayRules, SnoozeTargets) {
    struct Case {
        const char* now;
        const char* target;
        RemindWhen when;
    };
    // The evening target is the day's start plus 18 hours and the morning target the next day's
    // start plus 8. On 2026-03-08 the day starts at 05:00Z, giving 23:00Z, which the clock shows
    // as 19:00. On 2026-11-01 it starts at 04:00Z, giving 22:00Z, just one minute after the time
    // of asking.
    const Case cases[] = {
        {"2026-01-15T21:59:00Z", "2026-01-15T23:00:00Z", RemindWhen::evening},  // 16:59 → 18:00
        {"2026-01-15T22:00:00Z", "2026-01-16T13:00:00Z", RemindWhen::tomorrow}, // 17:00 → 08:00
        {"2026-01-16T04:59:00Z", "2026-01-16T13:00:00Z", RemindWhen::tomorrow}, // 23:59 → 08:00
        {"2026-03-08T20:59:00Z", "2026-03-08T23:00:00Z", RemindWhen::evening},  // 23-hour day: 19:00 EDT
        {"2026-03-07T22:00:00Z", "2026-03-08T13:00:00Z", RemindWhen::tomorrow}, // into it: 09:00 EDT
        {"2026-11-01T21:59:00Z", "2026-11-01T22:00:00Z", RemindWhen::evening},  // 25-hour day: 17:00 EST
        {"2026-10-31T21:00:00Z", "2026-11-01T12:00:00Z", RemindWhen::tomorrow}, // into it: 07:00 EST
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        // The 8 is the morning hour, counted from the next day's start.
        const auto s = TodayRules::snoozeTo(at(c.now), toronto, 8);
        EXPECT_EQ(iso(s.at), c.target);
        EXPECT_EQ(s.when, c.when);
    }
}

TEST(TodayRules, GreetingBoundariesAndTheFirstSentence) {
    // With no booking list, no events and the business part off, the brief is the greeting alone.
    // The day start stays in January even for the March cases, as the greeting depends on the
    // current time.
    const auto input = [](const char* now) {
        BriefInput in{"Ann",        at(now), toronto, false, at("2026-01-15T05:00:00Z"),
                      std::nullopt, {},      false,   0,     0};
        return in;
    };
    struct Case {
        const char* now;
        const char* first;
    };
    // The greeting changes at 12:00 and 18:00 local time, so the evening greeting starts an hour
    // after the shown day turns. In March noon is 16:00Z, eleven hours after midnight, which shows
    // that the clock counts here as well.
    const Case cases[] = {
        {"2026-01-15T16:59:00Z", "Morning, Ann."},   {"2026-01-15T17:00:00Z", "Afternoon, Ann."},
        {"2026-01-15T22:59:00Z", "Afternoon, Ann."}, {"2026-01-15T23:00:00Z", "Evening, Ann."},
        {"2026-03-08T15:59:00Z", "Morning, Ann."},   {"2026-03-08T16:00:00Z", "Afternoon, Ann."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TodayRules::brief(input(c.now), us), std::vector<std::string>{c.first}) << c.now;

    auto in = input("2026-01-15T21:00:00Z"); // 16:00
    // Without a name the comma goes too.
    in.name = "";
    EXPECT_EQ(TodayRules::brief(in, us)[0], "Afternoon.");
    in.showBiz = true;
    // Both bookings are counted and the 9:00 one is still called first, although it is 16:00 and
    // both have started.
    in.bookings = std::vector{booking("1", "2026-01-15T14:00:00Z", "2026-01-15T15:00:00Z"),
                              booking("2", "2026-01-15T19:00:00Z", "2026-01-15T20:00:00Z")};
    EXPECT_EQ(TodayRules::brief(in, us),
              (std::vector<std::string>{"Afternoon. 2 bookings, first at 9:00\u202FAM.",
                                        "All clear: nothing needs you."}));
    // This leaves an empty list, not a missing one, so the brief says there are no bookings.
    in.bookings->clear();
    in.replies = 1;
    // A waiting reply takes the last sentence, and the five other needs go unmentioned.
    in.bizNeeds = 5;
    EXPECT_EQ(TodayRules::brief(in, us), (std::vector<std::string>{"Afternoon. No bookings today.",
                                                                   "1 person is waiting for a reply."}));
}

TEST(TodayRules, EveningBriefTellsTomorrowAndPrefersTheEventThatCloses) {
    // It is 18:30 and the day start passed in is tomorrow's, so the brief opens with tomorrow and
    // has no greeting.
    BriefInput in{"Ann",
                  at("2026-01-15T23:30:00Z"),
                  toronto,
                  true,
                  at("2026-01-16T05:00:00Z"),
                  std::vector<DayBooking>{},
                  {},
                  true,
                  0,
                  2};
    // The second event starts two hours later but closes bookings from 10:30 to 12:30, and so it
    // is told in place of the earlier one.
    in.me = {event("early", "2026-01-16T14:00:00Z", "2026-01-16T14:30:00Z"),
             event("closes", "2026-01-16T16:00:00Z", "2026-01-16T17:00:00Z", false,
                   MeDay::Closed{at("2026-01-16T15:30:00Z"), at("2026-01-16T17:30:00Z")})};
    EXPECT_EQ(TodayRules::brief(in, us),
              (std::vector<std::string>{
                  "Tomorrow: no bookings.",
                  "Dentist at 11:00\u202FAM, so 10:30\u202FAM\u201312:30\u202FPM stays closed.",
                  "2 things need you."}));
    in.bizNeeds = 0;
    // Once its window has been opened the event closes nothing, so the earliest event, at 9:00, is
    // told instead.
    in.me[1].opened = true;
    in.bookings = std::vector{booking("1", "2026-01-16T15:00:00Z", "2026-01-16T16:00:00Z")};
    EXPECT_EQ(TodayRules::brief(in, us),
              (std::vector<std::string>{"Tomorrow: 1 booking, first at 10:00\u202FAM.",
                                        "Dentist at 9:00\u202FAM.", "Nothing is waiting on you tonight."}));
}

TEST(TodayRules, HourSpan) {
    const DayRange day{at("2026-01-15T05:00:00Z"), at("2026-01-16T05:00:00Z")};
    // From 05:00Z to 04:00Z the next day, as the clocks go forward in between.
    const DayRange shortDay{at("2026-03-08T05:00:00Z"), at("2026-03-09T04:00:00Z")};
    struct Case {
        const char* name;
        std::vector<DayItem> items;
        DayRange range;
        TodayRules::HourSpan span;
    };
    // In local time this is 06:00 to 23:30, wider than the event it belongs to. It stretches the
    // span even though the event is marked opened.
    const MeDay::Closed wide{at("2026-01-15T11:00:00Z"), at("2026-01-16T04:30:00Z")};
    // The span starts from 8 to 20 and only grows: a start is rounded down to its hour and an end
    // up, so 07:15 to 21:05 gives 7 to 22. An end on the full hour, such as 22:00, adds nothing.
    // Items reaching beyond the day are held to 0 and 24. On the 23-hour day 03:30 gives 3,
    // although just two and a half hours have passed since midnight.
    const Case cases[] = {
        {"empty", {}, day, {8, 20}},
        {"inside", {DayItem{booking("1", "2026-01-15T15:00:00Z", "2026-01-15T16:00:00Z")}}, day, {8, 20}},
        {"07:15 to 21:05",
         {DayItem{booking("1", "2026-01-15T12:15:00Z", "2026-01-16T02:05:00Z")}},
         day,
         {7, 22}},
        {"closing span 06:00 to 23:30, opened",
         {DayItem{event("e", "2026-01-15T14:00:00Z", "2026-01-15T15:00:00Z", false, wide, true)}},
         day,
         {6, 24}},
        {"all-day is skipped",
         {DayItem{event("e", "2026-01-15T05:00:00Z", "2026-01-16T05:00:00Z", true)}},
         day,
         {8, 20}},
        {"from the night before to after the day",
         {DayItem{booking("1", "2026-01-15T03:00:00Z", "2026-01-16T06:00:00Z")}},
         day,
         {0, 24}},
        {"23-hour day: 03:30 to 22:00 EDT",
         {DayItem{booking("1", "2026-03-08T07:30:00Z", "2026-03-09T02:00:00Z")}},
         shortDay,
         {3, 22}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TodayRules::hourSpan(c.items, toronto, c.range), c.span) << c.name;
}

TEST(TodayRules, Lanes) {
    // The lanes depend on how spans overlap, so these times need no zone.
    const auto span = [](const char* s, const char* e) { return TodayRules::Span{at(s), at(e)}; };
    using L = TodayRules::Lane;
    struct Case {
        const char* name;
        std::vector<TodayRules::Span> spans;
        std::vector<L> lanes;
    };
    // A lane holds its index and the number of lanes in its group, listed in the order the spans
    // were given. In the second case the 10:00 span takes lane 0 again, which came free at 10:00,
    // and still counts two lanes because the 9:30 span links all three. In the last case the two
    // spans starting at 9:00 are ordered by their end, so the one ending at 9:30 gets lane 0
    // though it was given later.
    const Case cases[] = {
        {"empty", {}, {}},
        {"9-10, 9:30-11, 10-10:30",
         {span("2026-01-15T09:00:00Z", "2026-01-15T10:00:00Z"),
          span("2026-01-15T09:30:00Z", "2026-01-15T11:00:00Z"),
          span("2026-01-15T10:00:00Z", "2026-01-15T10:30:00Z")},
         {L{0, 2}, L{1, 2}, L{0, 2}}},
        {"touching spans are apart",
         {span("2026-01-15T09:00:00Z", "2026-01-15T10:00:00Z"),
          span("2026-01-15T10:00:00Z", "2026-01-15T11:00:00Z")},
         {L{0, 1}, L{0, 1}}},
        {"given out of order, three at once then one alone",
         {span("2026-01-15T13:00:00Z", "2026-01-15T14:00:00Z"),
          span("2026-01-15T09:00:00Z", "2026-01-15T10:00:00Z"),
          span("2026-01-15T09:00:00Z", "2026-01-15T09:30:00Z"),
          span("2026-01-15T09:10:00Z", "2026-01-15T09:20:00Z")},
         {L{0, 1}, L{1, 3}, L{0, 3}, L{2, 3}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TodayRules::lanes(c.spans), c.lanes) << c.name;
}

TEST(TodayRules, ReminderSplit) {
    // Midnight in Toronto, the end of the day the reminders are split for.
    const WallTime end = at("2026-01-16T05:00:00Z");
    struct Case {
        const char* now;
        std::vector<MeDay::Reminder> reminders;
        std::vector<std::string> due;
        std::vector<std::string> later;
        const char* when;
    };
    // A reminder due exactly now counts as due, and one due exactly at the end belongs to neither
    // list. The later ones are put in order of time. At 16:00 the wording depends on them: 17:30
    // makes it today, while 19:00 alone, or an empty list, makes it this evening. At 17:00 the
    // same 17:30 reminder is announced as tonight.
    const Case cases[] = {
        {"2026-01-15T21:00:00Z",
         {reminder("b", "2026-01-16T00:00:00Z"), reminder("a", "2026-01-15T22:30:00Z"),
          reminder("now", "2026-01-15T21:00:00Z"), reminder("end", "2026-01-16T05:00:00Z")},
         {"now"},
         {"a", "b"},
         "today"},
        {"2026-01-15T21:00:00Z", {reminder("b", "2026-01-16T00:00:00Z")}, {}, {"b"}, "this evening"},
        {"2026-01-15T21:00:00Z", {}, {}, {}, "this evening"},
        {"2026-01-15T22:00:00Z", {reminder("a", "2026-01-15T22:30:00Z")}, {}, {"a"}, "tonight"},
    };
    for (const auto& c : cases) {
        const auto split = TodayRules::splitReminders(c.reminders, at(c.now), toronto, end);
        std::vector<std::string> due, later;
        for (const auto& r : split.due)
            due.push_back(r.id);
        for (const auto& r : split.later)
            later.push_back(r.id);
        EXPECT_EQ(due, c.due) << c.now;
        EXPECT_EQ(later, c.later) << c.now;
        EXPECT_EQ(split.when, c.when) << c.now;
    }
}

TEST(TodayRules, DayItemsNextBookingAndAsked) {
    const auto items =
        TodayRules::dayItems({booking("2", "2026-01-15T15:00:00Z", "2026-01-15T16:00:00Z"),
                              booking("1", "2026-01-15T15:00:00Z", "2026-01-15T15:30:00Z")},
                             {event("7", "2026-01-15T15:00:00Z", "2026-01-15T16:00:00Z"),
                              event("all", "2026-01-15T20:00:00Z", "2026-01-15T21:00:00Z", true),
                              event("early", "2026-01-15T12:00:00Z", "2026-01-15T13:00:00Z")});
    std::vector<std::string> ids;
    for (const auto& i : items)
        ids.push_back(i.id());
    // All-day events lead whatever their start, and the rest follow by start time. Three items
    // start at 10:00: bookings come before the event, and the two bookings keep the order they
    // were given in, even though the second ends sooner.
    EXPECT_EQ(ids, (std::vector<std::string>{"m-all", "m-early", "b-2", "b-1", "m-7"}));

    const std::vector bookings{booking("1", "2026-01-15T14:00:00Z", "2026-01-15T15:00:00Z"),
                               booking("2", "2026-01-15T16:00:00Z", "2026-01-15T17:00:00Z")};
    // Booking 1 ends at this very moment and is already passed over.
    EXPECT_EQ(TodayRules::nextBooking(bookings, at("2026-01-15T15:00:00Z"))->id, "2");
    // With all bookings over, the last one is returned, so an empty result means there were none
    // to begin with.
    EXPECT_EQ(TodayRules::nextBooking(bookings, at("2026-01-16T01:00:00Z"))->id, "2");
    EXPECT_FALSE(TodayRules::nextBooking({}, at("2026-01-16T01:00:00Z")));

    const WallTime now = at("2026-01-15T20:00:00Z");
    EXPECT_EQ(TodayRules::asked(at("2026-01-15T05:10:00Z"), now, toronto, us), "You asked me today");
    // This was 23:50 the evening before, barely 15 hours ago. The wording goes by the local
    // calendar day and not by elapsed hours, and older requests are given as a date.
    EXPECT_EQ(TodayRules::asked(at("2026-01-15T04:50:00Z"), now, toronto, us), "You asked me yesterday");
    EXPECT_EQ(TodayRules::asked(at("2026-01-13T20:00:00Z"), now, toronto, us), "You asked me on Jan 13");
}

TEST(TodayWords, PluralWordsInPlainDigits) {
    struct Case {
        std::int64_t n;
        const char* text;
    };
    // Just 1 takes the singular, so 0 and -1 are plural, and 1000 is printed without a grouping
    // mark.
    for (const Case& c : {Case{1, "1 booking"}, Case{0, "0 bookings"}, Case{-1, "-1 bookings"},
                          Case{1000, "1000 bookings"}, Case{2, "2 bookings"}})
        EXPECT_EQ(TodayWords::plural(c.n, "booking", "bookings"), c.text);
}

/*
 * Turns an instant, a zone and lists of bookings, events and reminders into what a day view shows.
 * minuteOfDay and dayPoint do the calendar work, and the functions that choose between today and
 * tomorrow compare their results with eveningMinute. briefMe picks the event that brief puts into
 * words, while dayItems gives the order of a timeline whose items hourSpan measures. lanes stands
 * apart and works on bare spans. Nothing is kept between calls, so the same input gives the same
 * answer.
 */
#include "TandroApp/home/today_rules.hpp"

#include "TandroApp/kit/today_words.hpp"
#include "base/text/date_formatter.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>

namespace tandro {

namespace {

using namespace std::chrono;

// True guarantees that closed holds a value; brief reads closed->from and closed->to on the
// strength of it.
bool closesBookings(const MeDay::Event& e) {
    return e.closed.has_value() && !e.opened;
}

// The minute of a time on the grid of a day range: clamped to 0 before it and 1440 after it.
int rangeMinute(WallTime t, const TimeZone& zone, const DayRange& range) {
    if (t <= range.lowerBound)
        return 0;
    // Must be decided on the instant, not the clock: the upper bound is normally the next
    // midnight, where minuteOfDay gives 0. An item ending at midnight would then end at the top of
    // the grid instead of at 1440.
    if (t >= range.upperBound)
        return 1440;
    return TodayRules::minuteOfDay(t, zone);
}

} // namespace

int TodayRules::minuteOfDay(WallTime date, const TimeZone& zone) {
    const DateComponents c = zone.calendar().components(date);
    return c.hour * 60 + c.minute;
}

std::string TodayRules::ymd(WallTime date, const TimeZone& zone) {
    const DateComponents c = zone.calendar().components(date);
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", c.year, c.month, c.day);
    return out;
}

WallTime TodayRules::dayPoint(WallTime now, const TimeZone& zone, int days, int minutes) {
    const WallTime start = zone.calendar().startOfDay(now).value_or(now);
    // Steps by calendar days, not by multiples of 24 hours, because a day on which the clocks
    // change is 23 or 25 hours long.
    const WallTime day = days == 0 ? start : zone.calendar().addingDays(start, days).value_or(start);
    return day + std::chrono::minutes(minutes);
}

TodayRules::ShownDay TodayRules::shownDay(WallTime now, const TimeZone& zone) {
    const int m = minuteOfDay(now, zone);
    ShownDay shown;
    shown.today = {dayPoint(now, zone, 0, 0), dayPoint(now, zone, 1, 0)};
    // At 16:59 the minute is 1019 and the range is today; at 17:00 it is 1020 and the range runs
    // from the coming midnight to the one after.
    if (m >= eveningMinute) {
        shown.evening = true;
        shown.range = {dayPoint(now, zone, 1, 0), dayPoint(now, zone, 2, 0)};
    } else {
        shown.range = shown.today;
    }
    return shown;
}

WallTime TodayRules::shownDayTurns(WallTime now, const TimeZone& zone) {
    const ShownDay shown = shownDay(now, zone);
    // At midnight the minute count restarts at 0, so evening turns false while the range stays on
    // the same date, which is now today.
    if (shown.evening)
        return shown.today.upperBound;
    const DateComponents d = zone.calendar().components(now);
    // Asks the calendar for 17:00 rather than adding 1020 minutes to midnight, which would land on
    // 16:00 or 18:00 on a day when the clocks change by an hour.
    return zone.calendar()
        .wallTime(d.year, d.month, d.day, eveningMinute / 60, eveningMinute % 60)
        .value_or(shown.today.upperBound);
}

TodayRules::Snooze TodayRules::snoozeTo(WallTime now, const TimeZone& zone, int briefHour) {
    if (minuteOfDay(now, zone) >= eveningMinute)
        return {dayPoint(now, zone, 1, briefHour * 60), RemindWhen::tomorrow};
    // 1080 minutes is 18 hours from the start of the day, still ahead because this branch runs
    // only before 17:00. Later calls go to the next day instead: a briefHour of 7 gives 420
    // minutes after its start.
    return {dayPoint(now, zone, 0, 1080), RemindWhen::evening};
}

TodayRules::ReminderSplit TodayRules::splitReminders(const std::vector<MeDay::Reminder>& reminders,
                                                     WallTime now, const TimeZone& zone, WallTime todayEnd) {
    // The moves below empty this copy, so the caller's list stays whole.
    std::vector<MeDay::Reminder> sorted = reminders;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MeDay::Reminder& a, const MeDay::Reminder& b) { return a.dueAt < b.dueAt; });
    ReminderSplit split;
    bool beforeSix = false;
    for (auto& r : sorted) {
        // A reminder due exactly now is already due. One at or after todayEnd goes into neither
        // list.
        if (r.dueAt <= now) {
            split.due.push_back(std::move(r));
        } else if (r.dueAt < todayEnd) {
            // 1079 is 17:59, so a reminder at 18:00 does not count. The time has to be read before
            // the reminder is moved out on the next line.
            beforeSix = beforeSix || minuteOfDay(r.dueAt, zone) <= 1079;
            split.later.push_back(std::move(r));
        }
    }
    // From 17:00 the word is "tonight" whatever is left. Before that, reminders at 15:00 and 19:00
    // give "today", and one at 19:00 alone gives "this evening".
    if (minuteOfDay(now, zone) >= eveningMinute)
        split.when = "tonight";
    else
        split.when = beforeSix ? "today" : "this evening";
    return split;
}

std::optional<DayBooking> TodayRules::nextBooking(const std::vector<DayBooking>& bookings, WallTime now) {
    // Does not sort: the first match is the next booking only if the caller passes them in time
    // order. One that ends exactly now is over.
    for (const auto& b : bookings)
        if (b.end > now)
            return b;
    if (bookings.empty())
        return std::nullopt;
    return bookings.back();
}

std::optional<MeDay::Event> TodayRules::briefMe(const std::vector<MeDay::Event>& events, WallTime now) {
    std::vector<const MeDay::Event*> timed;
    for (const auto& e : events)
        if (!e.allDay && e.end > now)
            timed.push_back(&e);
    std::stable_sort(timed.begin(), timed.end(),
                     [](const MeDay::Event* a, const MeDay::Event* b) { return a->start < b->start; });
    // A closing event wins even over an earlier plain one: with a plain event at 09:00 and a
    // closing one at 14:00, the 14:00 event is returned.
    for (const auto* e : timed)
        if (closesBookings(*e))
            return *e;
    if (timed.empty())
        return std::nullopt;
    return *timed.front();
}

std::vector<DayItem> TodayRules::dayItems(const std::vector<DayBooking>& bookings,
                                          const std::vector<MeDay::Event>& events) {
    std::vector<DayItem> items;
    items.reserve(bookings.size() + events.size());
    for (const auto& b : bookings)
        items.push_back(DayItem{b});
    for (const auto& e : events)
        items.push_back(DayItem{e});
    const auto allDay = [](const DayItem& item) {
        const auto* e = item.me();
        return e && e->allDay;
    };
    std::stable_sort(items.begin(), items.end(), [&](const DayItem& a, const DayItem& b) {
        const bool aAll = allDay(a);
        const bool bAll = allDay(b);
        if (aAll != bAll)
            return aAll;
        const WallTime as = a.start();
        const WallTime bs = b.start();
        // Two bookings, or two events, at the same start compare as equal both ways, so the stable
        // sort keeps them in the order given.
        if (as == bs)
            return a.booking() != nullptr && b.me() != nullptr;
        return as < bs;
    });
    return items;
}

std::string TodayRules::asked(WallTime date, WallTime now, const TimeZone& zone, const text::Locale& locale) {
    // Compares calendar dates, not elapsed time: something asked at 23:50 reads "yesterday" at
    // 00:10, twenty minutes later.
    const std::string day = ymd(date, zone);
    if (day == ymd(now, zone))
        return "You asked me today";
    if (day == ymd(dayPoint(now, zone, -1, 0), zone))
        return "You asked me yesterday";
    return "You asked me on " + text::formatDate(date, "MMMd", locale, zone.identifier());
}

std::vector<std::string> TodayRules::brief(const BriefInput& in, const text::Locale& locale) {
    const auto clock = [&](WallTime t) { return TodayWords::clock(t, in.zone, locale); };
    const auto plural = [](std::size_t n, const char* one, const char* many) {
        return TodayWords::plural(static_cast<std::int64_t>(n), one, many);
    };
    const int minute = minuteOfDay(in.now, in.zone);
    // The greeting turns at 12:00 and 18:00, not at eveningMinute, so 17:30 is still "Afternoon".
    const char* word = minute < 720 ? "Morning" : minute < 1080 ? "Afternoon" : "Evening";
    const std::string greeting =
        in.name.empty() ? std::string(word) + "." : std::string(word) + ", " + in.name + ".";

    std::vector<std::string> out;
    // Absent bookings are unknown, not none, so only the greeting is given. The branches below may
    // dereference bookings because of this test.
    if (!in.showBiz || !in.bookings) {
        out.push_back(greeting);
    } else if (in.evening) {
        if (in.bookings->empty())
            out.push_back("Tomorrow: no bookings.");
        else
            out.push_back("Tomorrow: " + plural(in.bookings->size(), "booking", "bookings") + ", first at " +
                          clock(in.bookings->front().start) + ".");
    } else if (in.bookings->empty()) {
        out.push_back(greeting + " No bookings today.");
    } else {
        out.push_back(greeting + " " + plural(in.bookings->size(), "booking", "bookings") + ", first at " +
                      clock(in.bookings->front().start) + ".");
    }

    // In the evening events are measured against dayStart, so one that ends before the shown day
    // begins is passed over even if it is still running now.
    if (const auto e = briefMe(in.me, in.evening ? in.dayStart : in.now)) {
        if (closesBookings(*e))
            out.push_back(e->title + " at " + clock(e->start) + ", so " + clock(e->closed->from) + "\u2013" +
                          clock(e->closed->to) + (in.evening ? " stays closed." : " is closed."));
        else
            out.push_back(e->title + " at " + clock(e->start) + ".");
    }

    // Gives one sentence at most, replies before other needs: 3 replies and 5 needs mention only
    // the 3 people.
    if (in.showBiz) {
        if (in.replies >= 2)
            out.push_back(std::to_string(in.replies) + " people are waiting for a reply.");
        else if (in.replies == 1)
            out.push_back("1 person is waiting for a reply.");
        else if (in.bizNeeds >= 2)
            out.push_back(std::to_string(in.bizNeeds) + " things need you.");
        else if (in.bizNeeds == 1)
            out.push_back("1 thing needs you.");
        else
            out.push_back(in.evening ? "Nothing is waiting on you tonight."
                                     : "All clear: nothing needs you.");
    }
    return out;
}

TodayRules::HourSpan TodayRules::hourSpan(const std::vector<DayItem>& items, const TimeZone& zone,
                                          const DayRange& range) {
    HourSpan span;
    for (const auto& item : items) {
        WallTime s = item.start();
        WallTime e = item.end();
        if (const auto* event = item.me()) {
            // An all-day event would stretch the grid without having a place on it.
            if (event->allDay)
                continue;
            if (event->closed) {
                s = std::min(s, event->closed->from);
                e = std::max(e, event->closed->to);
            }
        }
        // The start rounds down to a full hour and the end rounds up: 07:30 is 450 / 60 = 7, and
        // 20:15 is (1215 + 59) / 60 = 21, while 20:00 stays 20.
        span.first = std::min(span.first, rangeMinute(s, zone, range) / 60);
        span.last = std::max(span.last, (rangeMinute(e, zone, range) + 59) / 60);
    }
    span.first = std::max(span.first, 0);
    span.last = std::min(span.last, 24);
    return span;
}

std::vector<TodayRules::Lane> TodayRules::lanes(const std::vector<Span>& spans) {
    // Sorts indices instead of the spans, so each result can be written back at its span's own
    // place.
    std::vector<std::size_t> order(spans.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (spans[a].start != spans[b].start)
            return spans[a].start < spans[b].start;
        return spans[a].end < spans[b].end;
    });
    std::vector<Lane> out(spans.size());
    WallTime clusterEnd = WallTime::min();
    std::vector<WallTime> laneEnds;
    std::vector<std::size_t> members;
    // The lane count is known only once a cluster is complete, so it is given to all its members
    // together.
    const auto close = [&] {
        const int count = std::max<int>(1, static_cast<int>(laneEnds.size()));
        for (std::size_t i : members)
            out[i].of = count;
    };
    for (std::size_t i : order) {
        const Span& span = spans[i];
        // A span that starts when the cluster ends does not overlap it and opens a new one. The
        // first span always does so, closing an empty cluster without effect.
        if (span.start >= clusterEnd) {
            close();
            clusterEnd = WallTime::min();
            laneEnds.clear();
            members.clear();
        }
        std::size_t lane = 0;
        // Takes the first lane already free at the start. Spans 9–11, 10–12 and 11–13 get lanes 0,
        // 1 and 0, and since each starts before the cluster's end so far, all three share a count
        // of 2.
        while (lane < laneEnds.size() && laneEnds[lane] > span.start)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.push_back(span.end);
        else
            laneEnds[lane] = span.end;
        out[i].lane = static_cast<int>(lane);
        members.push_back(i);
        clusterEnd = std::max(clusterEnd, span.end);
    }
    // No later span closes the last cluster; without this call its members would keep a count of
    // 1.
    close();
    return out;
}

} // namespace tandro

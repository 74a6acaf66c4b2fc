/*
 * Walks a recurrence rule's occurrences as clock faces in rising order, one period (a year down to
 * a second) at a time. Periods are numbered from the one that holds the start, and period_ is the
 * next to look at. next hands out faces from found_, which fill refills by days or within the day;
 * seek, seekCounting and countDays move period_ ahead, the last two also saying how many
 * occurrences they passed. given_ keeps a face from coming twice. A caller's budget bounds each
 * stretch of work, and the walk ends with the year 9999.
 */
#include "platform/pim/rule_walk.hpp"

#include <algorithm>
#include <chrono>

namespace tandro::platform::ical {

namespace {

constexpr std::int64_t daySeconds = 86400;

// Rounds down where C++ division rounds towards zero, so that a face before 1970 falls in its own
// day: -1 over 86400 gives -1, not 0. The divisors used here are positive.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Rounds up, a whole multiple staying as it is: 60 over 60 gives 1, 61 over 60 gives 2.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return -floorDiv(-a, b);
}

struct Civil {
    int year;
    int month;
    int day;
};

Civil civil(std::int64_t day) {
    using namespace std::chrono;
    const year_month_day date{sys_days(days(day))};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

// Goes by the first of the month and adds the days, so a day past the month's end runs on into the
// next: 30 February 2001 gives 2 March.
std::int64_t dayOf(int yearOf, int monthOf, int dayOfMonth) {
    using namespace std::chrono;
    return sys_days(year(yearOf) / month(static_cast<unsigned>(monthOf)) / 1).time_since_epoch().count() +
           dayOfMonth - 1;
}

bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int monthLength(int year, int month) {
    return month == 2                                              ? (leap(year) ? 29 : 28)
           : month == 4 || month == 6 || month == 9 || month == 11 ? 30
                                                                   : 31;
}

/// 0 Monday … 6 Sunday (1970-01-01 was a Thursday).
int weekdayOf(std::int64_t day) {
    // The remainder is negative for days before 1969-12-29, hence the second turn through 7: day
    // -4 gives -1, then 6, a Sunday.
    return static_cast<int>(((day + 3) % 7 + 7) % 7);
}

/// The last face a time writes (9999-12-31T23:59:59).
constexpr std::int64_t lastDay = 2932896;

bool holds(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

/// Whether a position counted from the front (1 on) or, negative, from the back of `count` is listed.
bool holdsEitherWay(const std::vector<int>& list, int fromFront, int count) {
    // In a month of 31 days the 31st is also 31 - 31 - 1 = -1, and the 1st is also -31.
    return holds(list, fromFront) || holds(list, fromFront - count - 1);
}

// An empty list gives the one value taken from the start. A list whose values all lie out of range
// gives an empty result instead, and the rule then makes no times at all. The result is sorted and
// free of repeats because addDay relies on it to make faces in order.
std::vector<int> within(const std::vector<int>& list, int least, int most, int otherwise) {
    if (list.empty())
        return {otherwise};
    std::vector<int> out;
    for (const int value : list)
        if (value >= least && value <= most)
            out.push_back(value);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

/// The first day of week 1 of a year: the week (from `weekStart`) that holds 4 January, and so at least
/// four of the year's days.
std::int64_t firstWeek(int year, int weekStart) {
    // The result may lie in the year before: with weeks from Monday, 4 January 2020 is a Saturday
    // (5), so week 1 starts on 30 December 2019.
    const std::int64_t fourth = dayOf(year, 1, 4);
    return fourth - (weekdayOf(fourth) - weekStart + 7) % 7;
}

/// Whether the month, the day of the month and the day of the year of `day` pass the lists given.
bool datePasses(const Civil& date, std::int64_t day, const std::vector<int>& months,
                const std::vector<int>& monthDays, const std::vector<int>& yearDays) {
    // An empty list limits nothing; a day must pass each list that is given. Months are matched as
    // they stand, while days of the month and of the year may also count from the end.
    if (!months.empty() && !holds(months, date.month))
        return false;
    if (!monthDays.empty() && !holdsEitherWay(monthDays, date.day, monthLength(date.year, date.month)))
        return false;
    if (!yearDays.empty() && !holdsEitherWay(yearDays, static_cast<int>(day - dayOf(date.year, 1, 1)) + 1,
                                             leap(date.year) ? 366 : 365))
        return false;
    return true;
}

/// The entries at the listed positions of the sorted set (1 the first, -1 the last), sorted.
std::vector<std::int64_t> atPositions(const std::vector<std::int64_t>& set,
                                      const std::vector<int>& positions) {
    std::vector<std::int64_t> out;
    const auto count = static_cast<std::int64_t>(set.size());
    for (const int position : positions) {
        // In a set of five, -1 is index 4 and -6 falls outside and is dropped, as is a position of
        // 0. Positions 5 and -1 name the same entry, so repeats are removed below.
        const std::int64_t at = position > 0 ? position - 1 : count + position;
        if (position != 0 && at >= 0 && at < count)
            out.push_back(set[static_cast<std::size_t>(at)]);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// For rules within the day: any other frequency would get an hour's length, so callers sort out
// days and longer first.
std::int64_t periodSeconds(Frequency frequency) {
    return frequency == Frequency::secondly ? 1 : frequency == Frequency::minutely ? 60 : 3600;
}

} // namespace

// Refuses the parts that dayPasses would pass over at their frequency, such as year days in a
// monthly rule, week numbers in any but a yearly one or the second Monday in a weekly one. It
// refuses month days in a weekly rule as well.
bool walkable(const RuleParts& rule) {
    const Frequency f = rule.frequency;
    const bool ordinals = std::any_of(rule.byDay.begin(), rule.byDay.end(),
                                      [](const WeekdayEntry& entry) { return entry.ordinal != 0; });
    const bool days = f == Frequency::daily || f == Frequency::weekly || f == Frequency::monthly;
    return (rule.byWeekNo.empty() || f == Frequency::yearly) && (rule.byYearDay.empty() || !days) &&
           (rule.byMonthDay.empty() || f != Frequency::weekly) &&
           (!ordinals || f == Frequency::monthly || (f == Frequency::yearly && rule.byWeekNo.empty()));
}

// Looks at the rule's own lists, not at what its start implies, so a plain monthly rule that
// starts on the 31st moves its day too.
bool skipMoves(const RuleParts& rule) {
    const Frequency f = rule.frequency;
    return rule.skip != Skip::omit && (f == Frequency::monthly || f == Frequency::yearly) &&
           rule.byDay.empty() && rule.byYearDay.empty() && rule.byWeekNo.empty();
}

// Tries the month, month day and year day lists against real dates: 30 February is found in
// neither year, so the answer is true. Weekdays, week numbers and times are not looked at, so
// false does not promise an occurrence.
bool noDayPasses(const RuleParts& rule) {
    const Frequency f = rule.frequency;
    // Every month has a day a missing 29th, 30th or 31st is moved to.
    if (skipMoves(rule) && std::any_of(rule.byMonthDay.begin(), rule.byMonthDay.end(),
                                       [](int day) { return day >= 29 && day <= 31; }))
        return false;
    static const std::vector<int> none;
    const auto& monthDays = rule.byMonthDay;
    const auto& yearDays = f == Frequency::yearly || f <= Frequency::hourly ? rule.byYearDay : none;
    if (rule.byMonth.empty() && monthDays.empty() && yearDays.empty())
        return false;
    // A common year and a leap one hold every date there is.
    for (const int year : {2001, 2004})
        for (std::int64_t day = dayOf(year, 1, 1); day <= dayOf(year, 12, 31); ++day)
            if (datePasses(civil(day), day, rule.byMonth, monthDays, yearDays))
                return false;
    return true;
}

RuleWalk::RuleWalk(RuleParts rule, std::int64_t startFace)
    : rule_(std::move(rule)), start_(startFace), startDay_(floorDiv(startFace, daySeconds)) {
    // The interval is a divisor throughout, so it must be at least 1.
    rule_.interval = std::max<std::int64_t>(1, rule_.interval);
    // Since the day is rounded down, this is 0 to 86399 for a start before 1970 as well.
    const std::int64_t clock = start_ - startDay_ * daySeconds;
    const Frequency f = rule_.frequency;
    // Each list is filled where the period is longer than its unit, as a shorter period fixes that
    // value itself. An hourly rule from 09:15:30 without lists gets minute 15 and second 30, and
    // no hours.
    if (f >= Frequency::daily)
        hours_ = within(rule_.byHour, 0, 23, static_cast<int>(clock / 3600));
    if (f >= Frequency::hourly)
        minutes_ = within(rule_.byMinute, 0, 59, static_cast<int>(clock / 60 % 60));
    if (f >= Frequency::minutely)
        seconds_ = within(rule_.bySecond, 0, 59, static_cast<int>(clock % 60));
    // What the rule does not say of the day comes from its start.
    const Civil date = civil(startDay_);
    // The implied values are kept apart from rule_, so that the checks of what the rule itself
    // lists (skipMoves, seekCounting) do not take them for its own.
    const bool daysListed = !rule_.byYearDay.empty() || !rule_.byMonthDay.empty() || !rule_.byDay.empty();
    if (f == Frequency::yearly && !daysListed && rule_.byWeekNo.empty()) {
        // A yearly rule from 29 February 2024 gets day 29 and month 2, which a common year lacks:
        // it then has no occurrence, unless skipMoves holds and addMoved makes one. With months
        // listed, the start lends its day alone.
        impliedMonthDays_ = {date.day};
        if (rule_.byMonth.empty())
            impliedMonths_ = {date.month};
    } else if (f == Frequency::yearly && !daysListed) {
        // A week number alone names seven days; the start's weekday picks one of them. Ordinal 0
        // means the weekday without a position.
        impliedDays_ = {{weekdayOf(startDay_), 0}};
    } else if (f == Frequency::monthly && rule_.byMonthDay.empty() && rule_.byDay.empty()) {
        impliedMonthDays_ = {date.day};
    } else if (f == Frequency::weekly && rule_.byDay.empty()) {
        impliedDays_ = {{weekdayOf(startDay_), 0}};
    }
}

// Goes to the last period of the rule's grid that starts at or before the face. Every second year
// from 2020, a face in 2023 gives floor(3 / 2) = 1, the year 2022, so next may still give faces
// before the one asked for and the caller must pass over them. A face before the start gives a
// negative period and changes nothing.
void RuleWalk::seek(std::int64_t face) {
    const Frequency f = rule_.frequency;
    const std::int64_t interval = rule_.interval;
    const std::int64_t day = floorDiv(face, daySeconds);
    std::int64_t period = 0;
    if (f == Frequency::yearly) {
        period = floorDiv(civil(day).year - civil(startDay_).year, interval);
    } else if (f == Frequency::monthly) {
        const Civil at = civil(day);
        const Civil from = civil(startDay_);
        // Counting months straight through carries over the year's end: November 2020 to February
        // 2021 is 3.
        period = floorDiv((at.year * 12LL + at.month) - (from.year * 12LL + from.month), interval);
    } else if (f == Frequency::weekly) {
        const std::int64_t firstWeekDay = startDay_ - (weekdayOf(startDay_) - rule_.weekStart + 7) % 7;
        // Weeks are counted from the first day of the start's week, as weekStart sets it, not from
        // the start itself.
        period = floorDiv(day - firstWeekDay, 7 * interval);
    } else if (f == Frequency::daily) {
        period = floorDiv(day - startDay_, interval);
    } else {
        const std::int64_t length = periodSeconds(f);
        // Both faces are rounded to the unit before they are subtracted: from 09:15 to 10:05 is
        // one hourly period, though fewer than 60 minutes lie between.
        period = floorDiv(floorDiv(face, length) - floorDiv(start_, length), interval);
    }
    // Never back: what the walk holds from an earlier period comes before the face anyway.
    if (period < period_)
        return;
    // found_ holds periods before period_ alone, as filling moves period_ on. given_ stays, so
    // that next still drops what has been given.
    period_ = period;
    found_.clear();
    at_ = 0;
}

// Works out by arithmetic how many occurrences after the start lie in the periods before the
// face's, and moves there. It gives none, with the walk unmoved, where periods may differ in what
// they hold or the walk has already begun.
std::optional<std::int64_t> RuleWalk::seekCounting(std::int64_t face) {
    const Frequency f = rule_.frequency;
    const RuleParts& r = rule_;
    // A list finer than the period does not limit it but multiplies it: minutes 0 and 30 give each
    // hour two occurrences. In a rule of minutes the same list would leave most periods empty.
    const bool limited = !r.byMonth.empty() || !r.byMonthDay.empty() || !r.byYearDay.empty() ||
                         !r.byWeekNo.empty() || !r.byDay.empty() || !r.bySetPos.empty() ||
                         !r.byHour.empty() || (f <= Frequency::minutely && !r.byMinute.empty()) ||
                         (f == Frequency::secondly && !r.bySecond.empty());
    if (f > Frequency::hourly || limited || period_ != 0 || !found_.empty() || given_)
        return std::nullopt;
    // Where each occurrence lies within its period, the same in every one.
    std::vector<std::int64_t> offsets;
    if (f == Frequency::hourly) {
        for (const int minute : minutes_)
            for (const int second : seconds_)
                offsets.push_back(minute * 60 + second);
    } else if (f == Frequency::minutely) {
        offsets.assign(seconds_.begin(), seconds_.end());
    } else {
        offsets = {0};
    }
    const std::int64_t length = periodSeconds(f);
    const std::int64_t origin = floorDiv(start_, length);
    const std::int64_t target = floorDiv(floorDiv(face, length) - origin, rule_.interval);
    // The face lies in the start's period or before it: nothing is passed and the walk stays put.
    if (target <= 0)
        return 0;
    // The first period's from after the start, and every other's.
    const auto inFirst = std::count_if(offsets.begin(), offsets.end(), [&](std::int64_t offset) {
        // The start itself is not counted, so a caller must account for it separately.
        return origin * length + offset > start_;
    });
    // Hourly from 09:15 at minutes 0, 15 and 30, for a face of 12:05: the first period has 09:30
    // left, the two after it three each, 1 + 2 * 3 = 7. The 12:00 of the face's own period is not
    // among them; next still gives it.
    const auto passed =
        static_cast<std::int64_t>(inFirst) + (target - 1) * static_cast<std::int64_t>(offsets.size());
    // Reckons the same period as target, so the count and the place reached agree.
    seek(face);
    return passed;
}

// Gives the next face later than the last one given. None means either that the walk is over or
// that the budget ran out; spent_ tells which, and after the latter a call with a new budget goes
// on from the same place.
std::optional<std::int64_t> RuleWalk::next(std::int64_t& budget) {
    spent_ = false;
    while (true) {
        while (at_ >= found_.size()) {
            if (over_)
                return std::nullopt;
            // Looked at between periods, so one that is begun is finished and the budget may end
            // below zero. Faces already found are given even without any budget.
            if (budget <= 0) {
                spent_ = true;
                return std::nullopt;
            }
            found_.clear();
            at_ = 0;
            fill(budget);
        }
        const std::int64_t face = found_[at_++];
        // Two periods can make the same face. With skip forward and days 1 and 30, February moves
        // its 30th to 1 March, which March then names again.
        if (given_ && face <= *given_)
            continue;
        given_ = face;
        return face;
    }
}

void RuleWalk::fill(std::int64_t& budget) {
    if (rule_.frequency >= Frequency::daily)
        fillDays(budget);
    else
        fillWithinDay(budget);
    // Positions count over the whole period, so they are taken before the faces ahead of the start
    // are cut off. If the first entry of the start's month lies before the start, that month has
    // no first position; a later entry does not take its place.
    if (!rule_.bySetPos.empty())
        found_ = atPositions(found_, rule_.bySetPos);
    // lower_bound needs found_ sorted, which the filling sees to. A face equal to the start is
    // kept.
    found_.erase(found_.begin(), std::lower_bound(found_.begin(), found_.end(), start_));
}

bool RuleWalk::dayPasses(std::int64_t day) const {
    const Frequency f = rule_.frequency;
    const Civil date = civil(day);
    static const std::vector<int> none;
    // What the start implies stands in where the rule lists nothing.
    const auto& months = rule_.byMonth.empty() ? impliedMonths_ : rule_.byMonth;
    const auto& monthDays = rule_.byMonthDay.empty() ? impliedMonthDays_ : rule_.byMonthDay;
    const auto& yearDays = f == Frequency::yearly || f <= Frequency::hourly ? rule_.byYearDay : none;
    if (!datePasses(date, day, months, monthDays, yearDays))
        return false;
    if (f == Frequency::yearly && !rule_.byWeekNo.empty()) {
        // The days at either end of a year may belong to a week of the year beside it: with weeks
        // from Monday, 30 December 2019 is in week 1 of 2020. The year of the week is settled
        // first, then its number of weeks, so that -1 names the last one.
        int year = date.year;
        if (day < firstWeek(year, rule_.weekStart))
            --year;
        else if (day >= firstWeek(year + 1, rule_.weekStart))
            ++year;
        const std::int64_t first = firstWeek(year, rule_.weekStart);
        const auto weeks = static_cast<int>((firstWeek(year + 1, rule_.weekStart) - first) / 7);
        if (!holdsEitherWay(rule_.byWeekNo, static_cast<int>((day - first) / 7) + 1, weeks))
            return false;
    }
    const auto& entries = rule_.byDay.empty() ? impliedDays_ : rule_.byDay;
    if (entries.empty())
        return true;
    // An ordinal counts within the month (a monthly rule, or a yearly one by months), else within the year.
    const bool inMonth = f == Frequency::monthly || (f == Frequency::yearly && !rule_.byMonth.empty());
    // Elsewhere an ordinal is passed over and the weekday alone decides.
    const bool counted = f == Frequency::monthly || (f == Frequency::yearly && rule_.byWeekNo.empty());
    const std::int64_t first = inMonth ? dayOf(date.year, date.month, 1) : dayOf(date.year, 1, 1);
    const std::int64_t last =
        inMonth ? first + monthLength(date.year, date.month) - 1 : dayOf(date.year, 12, 31);
    const int weekday = weekdayOf(day);
    return std::any_of(entries.begin(), entries.end(), [&](const WeekdayEntry& entry) {
        if (entry.weekday != weekday)
            return false;
        if (entry.ordinal == 0 || !counted)
            return true;
        // In a month of 31 days the 15th is the third of its weekday from the front (14 / 7 + 1)
        // and also the third from the back (16 / 7 + 1), so both 3 and -3 match it.
        return entry.ordinal == (day - first) / 7 + 1 || entry.ordinal == -((last - day) / 7 + 1);
    });
}

// Faces come out in order when the lists are sorted and days are added in turn; fill's search and
// set positions need that order.
void RuleWalk::addDay(std::int64_t day, const std::vector<int>& hours, const std::vector<int>& minutes,
                      const std::vector<int>& seconds) {
    for (const int hour : hours)
        for (const int minute : minutes)
            for (const int second : seconds)
                found_.push_back(day * daySeconds + hour * 3600 + minute * 60 + second);
}

// The first and last day of period_, none once it starts after 9999. The first period may begin
// before the start; fill cuts that part off.
std::optional<std::pair<std::int64_t, std::int64_t>> RuleWalk::periodDays() const {
    const Frequency f = rule_.frequency;
    const std::int64_t step = period_ * rule_.interval;
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (f == Frequency::yearly) {
        const std::int64_t year = civil(startDay_).year + step;
        // Tested before the year is narrowed to int, since a long interval can carry it far out.
        if (year > 9999)
            return std::nullopt;
        first = dayOf(static_cast<int>(year), 1, 1);
        last = dayOf(static_cast<int>(year), 12, 31);
    } else if (f == Frequency::monthly) {
        const Civil from = civil(startDay_);
        // Months count from 0 here, so that the division splits them cleanly: November 2020 plus 3
        // is 2021 * 12 + 1, month index 1, February.
        const std::int64_t months = from.year * 12LL + (from.month - 1) + step;
        const std::int64_t year = floorDiv(months, 12);
        if (year > 9999)
            return std::nullopt;
        const int month = static_cast<int>(months - year * 12) + 1;
        first = dayOf(static_cast<int>(year), month, 1);
        last = first + monthLength(static_cast<int>(year), month) - 1;
    } else if (f == Frequency::weekly) {
        first = startDay_ - (weekdayOf(startDay_) - rule_.weekStart + 7) % 7 + 7 * step;
        last = first + 6;
    } else {
        first = last = startDay_ + step;
    }
    if (first > lastDay)
        return std::nullopt;
    return std::pair{first, last};
}

// A face before which next gives nothing more: the next one found, or else the start of the first
// period not yet looked at. It may name a face that is no occurrence. Callers use it to see how
// far a walk has come that finds nothing.
std::int64_t RuleWalk::reach() const {
    constexpr std::int64_t past = (lastDay + 1) * daySeconds;
    if (at_ < found_.size())
        return std::min(found_[at_], past);
    if (over_)
        return past;
    if (rule_.frequency >= Frequency::daily) {
        const auto days = periodDays();
        return days ? days->first * daySeconds : past;
    }
    const std::int64_t length = periodSeconds(rule_.frequency);
    return std::min(past, (floorDiv(start_, length) + period_ * rule_.interval) * length);
}

void RuleWalk::fillDays(std::int64_t& budget) {
    const auto days = periodDays();
    if (!days) {
        over_ = true;
        return;
    }
    const auto [first, last] = *days;
    // A week may start within 9999 and end after it, so the days are cut at the last one. Each day
    // costs one step, whether it passes or not.
    for (std::int64_t day = first; day <= std::min(last, lastDay); ++day) {
        --budget;
        if (dayPasses(day))
            addDay(day, hours_, minutes_, seconds_);
    }
    // The days named that a month lacks, once every day it has is made (RFC 7529 3.2): moved, each once.
    if (skipMoves(rule_)) {
        const Civil from = civil(first);
        if (rule_.frequency == Frequency::monthly)
            addMoved(from.year, from.month);
        else
            for (int month = 1; month <= 12; ++month)
                addMoved(from.year, month);
        // Moved days are added after all the others and so out of order, and may repeat one: in a
        // yearly rule February's 30th can move onto a 1 March that is also named.
        std::sort(found_.begin(), found_.end());
        found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    }
    // From here found_ belongs to periods before period_, which reach, seek and countDays build
    // on.
    ++period_;
}

// Adds one day for a month that lacks a named day, however many it lacks: days 30 and 31 both
// missing from February make a single one. The month list is tested against the month that lacks
// the day, so 31 April moved forward gives 1 May even if May is not listed.
void RuleWalk::addMoved(int year, int month) {
    const auto& months = rule_.byMonth.empty() ? impliedMonths_ : rule_.byMonth;
    if (!months.empty() && !holds(months, month))
        return;
    const int length = monthLength(year, month);
    const auto& monthDays = rule_.byMonthDay.empty() ? impliedMonthDays_ : rule_.byMonthDay;
    // A day counted from the month's end that it lacks names no day to move from: left out.
    if (std::none_of(monthDays.begin(), monthDays.end(), [&](int day) { return day > length && day <= 31; }))
        return;
    const std::int64_t last = dayOf(year, month, length);
    addDay(rule_.skip == Skip::backward ? last : last + 1, hours_, minutes_, seconds_);
}

// Counts the occurrences up to a day without making them, then moves the walk past them. None
// means that nothing was counted or moved. It needs a walk that has given a face and holds no more
// found ones, as it counts from the next period on.
std::optional<std::int64_t> RuleWalk::countDays(std::int64_t toDay, std::int64_t& budget) {
    const RuleParts& r = rule_;
    const Frequency f = r.frequency;
    if (f > Frequency::hourly || !r.bySetPos.empty() || over_ || at_ < found_.size() || !given_)
        return std::nullopt;
    // From the first period the walk has not looked at: every occurrence before it has come.
    const std::int64_t from = reach();
    const std::int64_t to = std::min(toDay, lastDay + 1);
    // A stretch that ends with the day of `from` is left to next.
    if (from <= *given_ || floorDiv(from, daySeconds) + 1 >= to)
        return std::nullopt;
    const std::int64_t length = periodSeconds(f);
    const std::int64_t origin = floorDiv(start_, length);
    const std::int64_t interval = r.interval;
    // The periods of the rule's grid that start in [a, b), none before `from`.
    const auto onGrid = [&](std::int64_t a, std::int64_t b) -> std::int64_t {
        a = std::max(a, from);
        if (b <= a)
            return 0;
        const std::int64_t first = ceilDiv(a, length) - origin, end = ceilDiv(b, length) - origin;
        // Counts the multiples of the interval from first up to but without end. With an interval
        // of 7, first 5 and end 20 this is 2 - 0 = 2, for 7 and 14.
        return floorDiv(end - 1, interval) - floorDiv(first - 1, interval);
    };
    const auto listed = [](const std::vector<int>& list, int most) {
        std::vector<int> out;
        for (int value = 0; value <= most; ++value)
            if (list.empty() || holds(list, value))
                out.push_back(value);
        return out;
    };
    const std::vector<int> hours = listed(r.byHour, 23);
    const std::vector<int> minutes = listed(f <= Frequency::minutely ? r.byMinute : std::vector<int>{}, 59);
    const std::vector<int> seconds = listed(f == Frequency::secondly ? r.bySecond : std::vector<int>{}, 59);
    // The occurrences each period holds: a rule of hours or minutes names its minutes and seconds within it.
    const auto each = static_cast<std::int64_t>(f == Frequency::hourly     ? minutes_.size() * seconds_.size()
                                                : f == Frequency::minutely ? seconds_.size()
                                                                           : 1);
    std::int64_t passed = 0;
    std::int64_t day = floorDiv(from, daySeconds);
    // A budget that runs out ends the count at a day's edge; the days counted so far still stand,
    // and a later call goes on from there.
    for (; day < to && budget > 0; ++day) {
        --budget;
        if (!dayPasses(day))
            continue;
        for (const int hour : hours) {
            --budget;
            const std::int64_t at = day * daySeconds + hour * 3600;
            // An hour wholly before `from` adds nothing; one that `from` cuts is trimmed by
            // onGrid.
            if (at + 3600 <= from)
                continue;
            // No list divides the hour further, so its periods are counted at once. Otherwise the
            // count goes by listed minutes, and by single seconds where those are listed too.
            if (f == Frequency::hourly || (f == Frequency::minutely && r.byMinute.empty()) ||
                (r.byMinute.empty() && r.bySecond.empty())) {
                passed += onGrid(at, at + 3600) * each;
                continue;
            }
            for (const int minute : minutes) {
                const std::int64_t inMinute = at + minute * 60;
                if (f == Frequency::minutely || r.bySecond.empty()) {
                    passed += onGrid(inMinute, inMinute + 60) * each;
                    continue;
                }
                for (const int second : seconds)
                    passed += onGrid(inMinute + second, inMinute + second + 1);
            }
        }
    }
    // On from the first period of the day reached: every occurrence before it is counted.
    const std::int64_t reached = std::max(from, day * daySeconds);
    // Rounded up to the rule's grid: a period that starts before the face reached has been
    // counted.
    period_ = std::max(period_, ceilDiv(ceilDiv(reached, length) - origin, interval));
    found_.clear();
    at_ = 0;
    // One less than the face reached, so that next lets an occurrence at that very face through.
    given_ = reached - 1;
    return passed;
}

// Gives the end, not included, of the unbroken run of seconds from `face` that the rule names,
// held to `most`. It gives `face` back where the rule does not fall every second or the face is
// before the start. The walk itself does not move.
std::int64_t RuleWalk::everySecondThrough(std::int64_t face, std::int64_t most) const {
    const RuleParts& r = rule_;
    if (r.frequency != Frequency::secondly || r.interval != 1 || !r.bySetPos.empty() || face < start_)
        return face;
    std::int64_t at = face;
    while (at < most) {
        const std::int64_t day = floorDiv(at, daySeconds);
        if (day > lastDay || !dayPasses(day))
            break;
        const std::int64_t clock = at - day * daySeconds;
        if ((!r.byHour.empty() && !holds(r.byHour, static_cast<int>(clock / 3600))) ||
            (!r.byMinute.empty() && !holds(r.byMinute, static_cast<int>(clock / 60 % 60))) ||
            (!r.bySecond.empty() && !holds(r.bySecond, static_cast<int>(clock % 60))))
            break;
        // On to the end of the whole day, hour or minute the lists leave whole, else a second.
        const std::int64_t unit = !r.bySecond.empty()   ? 1
                                  : !r.byMinute.empty() ? 60
                                  : !r.byHour.empty()   ? 3600
                                                        : daySeconds;
        // With hour 9 alone listed, 09:10:05 goes straight to 10:00:00, where the next turn finds
        // hour 10 unlisted and stops.
        at = (floorDiv(at, unit) + 1) * unit;
    }
    return std::min(at, most);
}

// Looks at one period for one step of budget: it adds what the period holds, or jumps to where the
// part that failed changes.
void RuleWalk::fillWithinDay(std::int64_t& budget) {
    const Frequency f = rule_.frequency;
    const std::int64_t length = periodSeconds(f);
    const std::int64_t origin = floorDiv(start_, length);
    const std::int64_t at = (origin + period_ * rule_.interval) * length;
    // The first period starting at or after a face (a day's, an hour's or a minute's start).
    const auto goOnFrom = [&](std::int64_t face) {
        // At least one period on, so the walk cannot stand still. Every 7 minutes from midnight
        // with hour 9 listed, the jump to 01:00 gives ceil(60 / 7) = 9, which is 01:03, still on
        // the rule's grid.
        period_ = std::max(period_ + 1, ceilDiv(ceilDiv(face, length) - origin, rule_.interval));
    };
    --budget;
    const std::int64_t day = floorDiv(at, daySeconds);
    if (day > lastDay) {
        over_ = true;
        return;
    }
    if (!dayPasses(day))
        return goOnFrom((day + 1) * daySeconds);
    const std::int64_t clock = at - day * daySeconds;
    const int hour = static_cast<int>(clock / 3600);
    const int minute = static_cast<int>(clock / 60 % 60);
    // The widest part is tested first, so that a failing hour is left in one jump and not minute
    // by minute.
    if (!rule_.byHour.empty() && !holds(rule_.byHour, hour))
        return goOnFrom(at - clock % 3600 + 3600);
    if (f <= Frequency::minutely && !rule_.byMinute.empty() && !holds(rule_.byMinute, minute))
        return goOnFrom(at - clock % 60 + 60);
    if (f == Frequency::secondly && !rule_.bySecond.empty() &&
        !holds(rule_.bySecond, static_cast<int>(clock % 60)))
        return goOnFrom(at + 1);
    // The period fixes the hour, or the hour and minute; the finer lists fill in the rest.
    if (f == Frequency::hourly)
        addDay(day, {hour}, minutes_, seconds_);
    else if (f == Frequency::minutely)
        addDay(day, {hour}, {minute}, seconds_);
    else
        found_.push_back(at);
    ++period_;
}

} // namespace tandro::platform::ical

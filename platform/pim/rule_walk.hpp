#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A recurrence rule walked as RFC 5545 3.3.10 reads it (its table of expanding and limiting parts), on the
// clock face: times are seconds since 1970 of a date and time of day read as if in UTC, on the proleptic
// Gregorian calendar. No library is asked, so any period can be reached at once.
namespace tandro::platform::ical {

enum class Frequency { secondly, minutely, hourly, daily, weekly, monthly, yearly };

/// One BYDAY entry: the weekday (0 Monday … 6 Sunday) and its ordinal within the month or year (0: every
/// one).
struct WeekdayEntry {
    int weekday = 0;
    int ordinal = 0;
};

/// What a rule does with a day its lists name that its month lacks (a 31st in April, a 29 February in a
/// common year): RFC 7529's SKIP. `omit` leaves it out (RFC 5545's reading); `backward` moves it to the
/// month's last day, `forward` to the next month's first.
enum class Skip { omit, backward, forward };

struct RuleParts {
    Frequency frequency = Frequency::daily;
    Skip skip = Skip::omit;
    std::int64_t interval = 1;
    std::vector<int> bySecond, byMinute, byHour, byMonthDay, byYearDay, byWeekNo, byMonth, bySetPos;
    std::vector<WeekdayEntry> byDay;
    /// 0 Monday … 6 Sunday.
    int weekStart = 0;
};

/// Whether every part the rule lists means something at its frequency (RFC 5545 3.3.10's table): no
/// BYWEEKNO but in a yearly rule, no BYYEARDAY in a daily, weekly or monthly one, no BYMONTHDAY in a weekly
/// one, an ordinal BYDAY only in a monthly or yearly one (without BYWEEKNO). The walk reads only those.
bool walkable(const RuleParts& rule);

/// Whether no day of any year passes the rule's day lists (its months, days of the month and of the year),
/// nor is one its SKIP moves a missing day to: such a rule never falls.
bool noDayPasses(const RuleParts& rule);
/// Whether the rule's SKIP moves its missing days: a monthly or yearly rule whose days are its days of the
/// month (named, or its start's) alone, so that a day it names and a month lacks is made and then moved.
bool skipMoves(const RuleParts& rule);

/// The occurrences of a rule from its start's face, in order (the start itself only where the rule gives
/// it). Each step of work (a day looked at, a period filled) spends one of the budget handed to `next`.
class RuleWalk {
public:
    RuleWalk(RuleParts rule, std::int64_t startFace);

    /// Goes on from the period that holds `face` (never before the start's); occurrences before `face` in
    /// that period still come.
    void seek(std::int64_t face);
    /// The next occurrence; none when the budget ran out first (`spent` then), or when the rule has no more
    /// (past the year 9999).
    std::optional<std::int64_t> next(std::int64_t& budget);
    /// The budget ran out before the last `next` found one.
    bool spent() const { return spent_; }
    /// The first face of what the walk has not looked at yet: every occurrence before it has come or is
    /// held (past the year 9999 once there are no more).
    std::int64_t reach() const;
    /// Whether a day passes the rule's day lists (and what the start gives where the rule says nothing).
    bool dayPasses(std::int64_t day) const;
    /// Goes on from the period that holds `face`, as `seek`, where every period of the rule holds as many
    /// occurrences (one of seconds, minutes or hours that no part limits): the occurrences it passes over,
    /// the start's own left out. None, and no move, for any other rule.
    std::optional<std::int64_t> seekCounting(std::int64_t face);

    /// Counts on over the occurrences from where the walk stands (once it has given one) to the start of
    /// `toDay`, none of them made, where the rule is one of seconds, minutes or hours without BYSETPOS and
    /// more than the day it stands in lies before `toDay`: each day spends one of the budget and one for each
    /// hour its lists leave, so the count of a day of 3600 occurrences comes at once. The walk goes on from
    /// the first period of the day it reached. None, and no move, for any other rule or place.
    std::optional<std::int64_t> countDays(std::int64_t toDay, std::int64_t& budget);
    /// The first face from `face` on (no further than `most`) that the rule does not give, where it gives
    /// every second from `face` on: a rule of seconds at an interval of 1 without BYSETPOS, its days, hours,
    /// minutes and seconds looked at a whole one at a time. `face` itself for any other rule.
    std::int64_t everySecondThrough(std::int64_t face, std::int64_t most) const;

private:
    void fill(std::int64_t& budget);
    /// The first and last day of the period the walk fills next; none past the year 9999.
    std::optional<std::pair<std::int64_t, std::int64_t>> periodDays() const;
    void fillDays(std::int64_t& budget);
    /// Adds the days the rule names in the month that the month lacks, moved as its SKIP says.
    void addMoved(int year, int month);
    void fillWithinDay(std::int64_t& budget);
    void addDay(std::int64_t day, const std::vector<int>& hours, const std::vector<int>& minutes,
                const std::vector<int>& seconds);

    RuleParts rule_;
    std::int64_t start_;
    std::int64_t startDay_;
    std::vector<int> hours_, minutes_, seconds_;
    std::vector<int> impliedMonths_, impliedMonthDays_;
    std::vector<WeekdayEntry> impliedDays_;
    std::int64_t period_ = 0;
    std::vector<std::int64_t> found_;
    std::size_t at_ = 0;
    /// The last occurrence given: a day moved on to the next month may be one of that month's own.
    std::optional<std::int64_t> given_;
    bool over_ = false;
    bool spent_ = false;
};

} // namespace tandro::platform::ical

#include "platform/pim/ical_reading.hpp"

#include "platform/pim/rule_walk.hpp"

#include "base/log/logger.hpp"
#include "base/text/utf8.hpp"
#include "base/time/time_zone.hpp"

#include <libecal/libecal.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <string_view>
#include <utility>

namespace tandro::platform::ical {

namespace {

/// The instant of a count of seconds, none outside what nanoseconds since 1970 hold (1677 to 2262).
std::optional<WallTime> fromTimeT(time_t seconds) {
    std::int64_t nanoseconds = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(seconds), std::int64_t{1'000'000'000}, &nanoseconds))
        return std::nullopt;
    return WallTime(std::chrono::nanoseconds(nanoseconds));
}

time_t toTimeT(WallTime time) {
    return static_cast<time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count());
}

// The expansion counts in seconds, held at the ends: its spans (500 of a yearly rule's steps, a start
// centuries before the window) are more than nanoseconds hold.
std::int64_t plus(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

std::int64_t times(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max()
                                  : std::numeric_limits<std::int64_t>::min();
    return out;
}

/// The instant of a count of seconds, held to the ends of what an instant holds.
WallTime heldInstant(std::int64_t seconds) {
    if (const auto held = fromTimeT(static_cast<time_t>(seconds)))
        return *held;
    return seconds < 0 ? WallTime::min() : WallTime::max();
}

ICalTimezone* localZone() {
    static ICalTimezone* zone = [] {
        const std::string id = systemTimeZoneId();
        ICalTimezone* found = builtInZoneList().found(
            "local " + id, [&] { return i_cal_timezone_get_builtin_timezone(id.c_str()); });
        return found ? found : i_cal_timezone_get_utc_timezone();
    }();
    return zone;
}

// Days and clock faces are counted here on the proleptic Gregorian calendar: libical counts every year up
// to 1752 divisible by 4 a leap year, so its 1700 has a 29 February, and a time after it would come out a
// day late, a daily rule started before it a day off ever after.

/// The seconds since 1970 of a time's clock face (its date and time of day, read as if in UTC).
std::int64_t faceSeconds(ICalTime* time) {
    using namespace std::chrono;
    // Counted on from the first of the month, so that a day or month past its end runs on into the next.
    const int months = i_cal_time_get_month(time) - 1;
    const int yearOf = i_cal_time_get_year(time) + (months >= 0 ? months / 12 : (months - 11) / 12);
    const auto monthOf = static_cast<unsigned>(((months % 12) + 12) % 12 + 1);
    const auto day = sys_days(year(yearOf) / month(monthOf) / 1) + days(i_cal_time_get_day(time) - 1);
    const std::int64_t clock = i_cal_time_is_date(time)
                                   ? 0
                                   : i_cal_time_get_hour(time) * 3600 + i_cal_time_get_minute(time) * 60 +
                                         i_cal_time_get_second(time);
    return static_cast<std::int64_t>(day.time_since_epoch().count()) * 86400 + clock;
}

/// Sets a time's clock face to that of a count of seconds since 1970 (a date keeps no time of day).
void setFace(ICalTime* time, std::int64_t faceIn) {
    using namespace std::chrono;
    // Held to the years a time writes (0000 to 9999).
    constexpr std::int64_t first = -719528LL * 86400;
    constexpr std::int64_t last = 2932896LL * 86400 + 86399;
    const std::int64_t seconds = std::clamp(faceIn, first, last);
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const std::int64_t clock = seconds - days * 86400;
    const year_month_day date{sys_days(std::chrono::days(days))};
    i_cal_time_set_date(time, static_cast<int>(date.year()),
                        static_cast<int>(static_cast<unsigned>(date.month())),
                        static_cast<int>(static_cast<unsigned>(date.day())));
    if (!i_cal_time_is_date(time))
        i_cal_time_set_time(time, static_cast<int>(clock / 3600), static_cast<int>(clock / 60 % 60),
                            static_cast<int>(clock % 60));
}

ICalTime* utcTime(std::int64_t seconds) {
    ICalTime* out = i_cal_time_new_null_time();
    i_cal_time_set_is_date(out, FALSE);
    setFace(out, seconds);
    i_cal_time_set_timezone(out, i_cal_timezone_get_utc_timezone());
    return out;
}

/// A zone's offset from UTC at an instant (seconds since 1970).
int offsetAt(ICalTimezone* zone, std::int64_t seconds) {
    ICalTime* at = utcTime(seconds);
    int daylight = 0;
    const int out = i_cal_timezone_get_utc_offset_of_utc_time(zone, at, &daylight);
    g_object_unref(at);
    return out;
}

/// Its clock face less its zone's offset there, read as RFC 5545 reads a local time: one that occurs twice
/// (as the clocks go back) is the first, one the clocks skip is read with the offset before the change.
/// (libical reads both with the offset after it.) A date starts at midnight; a time without a zone is the
/// local one's.
std::int64_t zonedSeconds(ICalTime* time) {
    const std::int64_t face = faceSeconds(time);
    if (i_cal_time_is_utc(time))
        return face;
    // The time's zone is only lent: releasing it would free a zone libical shares (the local one too).
    ICalTimezone* lent = i_cal_time_get_timezone(time);
    ICalTimezone* zone = lent ? lent : localZone();
    // The offsets a day either side: a change the face falls in lies between them (no zone is a day off UTC).
    constexpr std::int64_t day = 86400;
    const int before = offsetAt(zone, face - day);
    const int after = offsetAt(zone, face + day);
    if (before == after)
        return face - before;
    const std::int64_t early = face - before;
    const std::int64_t late = face - after;
    const bool earlyHolds = offsetAt(zone, early) == before;
    const bool lateHolds = offsetAt(zone, late) == after;
    if (lateHolds && !earlyHolds)
        return late;
    // Both: the face occurs twice, the first counts; neither: it is skipped, the offset before counts.
    return earlyHolds && lateHolds ? std::min(early, late) : early;
}

std::optional<WallTime> instant(ICalTime* time) {
    return fromTimeT(static_cast<time_t>(zonedSeconds(time)));
}

std::optional<std::string> text(const char* value) {
    if (!value)
        return std::nullopt;
    return text::repairedUtf8(value);
}

/// Whether the library reads a backslash and this byte as an escape (the standard's and a few more).
bool knownEscape(char c) {
    return std::string_view("\\;,nN\"bBfFrRtT").find(c) != std::string_view::npos;
}

/// The text with the backslash dropped before a character no escape names: the library turns that
/// character's first byte into a space, breaking a non-ASCII one ("Caf\é") and losing an ASCII one
/// ("C:\Users"). Only the values of the texts shown lose the backslash before ASCII; a backslash before a
/// non-ASCII byte is never an escape anywhere.
std::string withoutUnknownEscapes(const std::string& folded) {
    // Unfolded first: an exporter folds at 75 octets wherever that falls, between a backslash and what it
    // escapes too.
    std::string in;
    in.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const std::size_t lineEnd = folded.compare(i, 2, "\r\n") == 0 ? 2 : folded[i] == '\n' ? 1 : 0;
        if (lineEnd && i + lineEnd < folded.size() &&
            (folded[i + lineEnd] == ' ' || folded[i + lineEnd] == '\t')) {
            i += lineEnd;
            continue;
        }
        in += folded[i];
    }
    std::string out;
    out.reserve(in.size());
    bool shown = false;
    bool inValue = false;
    bool quoted = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        const bool lineStart = i == 0 || in[i - 1] == '\n';
        if (lineStart && c != ' ' && c != '\t') {
            // A new content line (not a folded continuation): is it a text that is shown?
            const std::size_t nameEnd = in.find_first_of(";:\r\n", i);
            const std::string_view name(in.data() + i,
                                        (nameEnd == std::string::npos ? in.size() : nameEnd) - i);
            shown = false;
            for (const std::string_view text : {"SUMMARY", "LOCATION", "DESCRIPTION", "COMMENT"})
                shown = shown || (name.size() == text.size() &&
                                  std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
                                      return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
                                  }));
            inValue = false;
            quoted = false;
        }
        if (!inValue) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ':' && !quoted)
                inValue = true;
        }
        if (c == '\\' && i + 1 < in.size()) {
            const char next = in[i + 1];
            const bool foreign = static_cast<unsigned char>(next) >= 0x80;
            const bool unknown = inValue && shown && !knownEscape(next) && next != '\r' && next != '\n';
            if (foreign || unknown)
                continue;
            out += c;
            out += next;
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

std::optional<std::string> propertyText(ICalComponent* component, ICalPropertyKind kind,
                                        const char* (*read)(ICalProperty*)) {
    ICalProperty* property = i_cal_component_get_first_property(component, kind);
    if (!property)
        return std::nullopt;
    auto out = text(read(property));
    g_object_unref(property);
    return out;
}

/// Whether a time is one a calendar can hold: a day of its month on the Gregorian calendar, a time of day (a
/// 2000-01-00 is none, nor libical's 1700-02-29).
bool written(ICalTime* time) {
    const int month = i_cal_time_get_month(time);
    const int day = i_cal_time_get_day(time);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
           std::chrono::year_month_day(std::chrono::year(i_cal_time_get_year(time)),
                                       std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day)))
               .ok() &&
           i_cal_time_get_hour(time) < 24 && i_cal_time_get_minute(time) < 60 &&
           i_cal_time_get_second(time) <= 60;
}

const log::Logger& calendarLog() {
    static const log::Logger logger("tandro", "calendar");
    return logger;
}

/// Whether a note of `key` is the first in the process (a few hundred kept: a calendar read again and again
/// notes each of its forms once).
bool firstNote(const std::string& key) {
    // Never destroyed: a reader the read stopped waiting for may still note a form as the program ends.
    static auto* mutex = new std::mutex;
    static auto* noted = new std::set<std::string>;
    const std::lock_guard lock(*mutex);
    if (noted->size() >= 512)
        noted->clear();
    return noted->insert(key).second;
}

/// Upper case ASCII, as a rule's names and values are compared.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

/// A rule of its own, read from its property's text while the property lives: libical-glib's rule of a
/// property is a bare copy whose RSCALE text the property owns and frees with it. RSCALE=GREGORIAN (RFC
/// 7529's default calendar) reads as the rule without it, its SKIP with it; a rule of another calendar is
/// none, noted in the log, and so is one naming a leap month. `kind` names it in the notes.
ICalRecurrence* ownRule(ICalProperty* line, const char* kind) {
    gchar* value = i_cal_property_get_value_as_string(line);
    if (!value)
        return nullptr;
    const std::string text = value;
    g_free(value);
    std::string kept, scale, skip;
    bool leapMonth = false;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find(';', from), text.size());
        const std::string_view part(text.data() + from, end - from);
        from = end + 1;
        const std::size_t equals = part.find('=');
        const std::string name = upper(part.substr(0, equals));
        const std::string_view said = equals == std::string_view::npos ? "" : part.substr(equals + 1);
        if (name == "RSCALE") {
            scale = upper(said);
            continue;
        }
        if (name == "SKIP") {
            skip = upper(said);
            continue;
        }
        if (name == "BYMONTH" && upper(said).find('L') != std::string::npos)
            leapMonth = true;
        if (part.empty())
            continue;
        if (!kept.empty())
            kept += ';';
        kept += part;
    }
    if (!scale.empty() && scale != "GREGORIAN") {
        if (firstNote(std::string(kind) + " calendar " + scale))
            calendarLog().notice("a calendar %{public}s of the %{public}s calendar is left out: only the "
                                 "Gregorian calendar's rules are read",
                                 kind, scale);
        return nullptr;
    }
    if (leapMonth) {
        if (firstNote(std::string(kind) + " leap month"))
            calendarLog().notice(
                "a calendar %{public}s of leap months is left out: the Gregorian calendar has "
                "none",
                kind);
        return nullptr;
    }
    if (!skip.empty() && skip != "OMIT" && firstNote(std::string(kind) + " skip " + skip))
        calendarLog().notice("a calendar %{public}s with SKIP=%{public}s is read without its days that do "
                             "not exist",
                             kind, skip);
    return i_cal_recurrence_new_from_string(kept.c_str());
}

/// How many steps of its walk (`walkStep`) libical walks a rule with a count at most, from its start: it is
/// walked in one go (its count runs from its start), and a rule that seldom or never falls would be walked
/// on for years of seconds.
constexpr std::int64_t countedWalk = 50000;

/// A rule's list (BYDAY, BYHOUR, …), read entry by entry.
using RuleList = gshort (*)(ICalRecurrence*, guint);

/// Whether the rule gives the list at all.
bool listed(ICalRecurrence* rule, RuleList at) {
    return at(rule, 0) != I_CAL_RECURRENCE_ARRAY_MAX;
}

/// A rule's parts as the walk of its own reads them (its own rule, see `ownRule`); none for a rule of a month
/// or a weekday the walk does not know, or of no frequency it knows.
std::optional<RuleParts> partsOf(ICalRecurrence* rule) {
    RuleParts out;
    switch (i_cal_recurrence_get_freq(rule)) {
    case I_CAL_SECONDLY_RECURRENCE:
        out.frequency = Frequency::secondly;
        break;
    case I_CAL_MINUTELY_RECURRENCE:
        out.frequency = Frequency::minutely;
        break;
    case I_CAL_HOURLY_RECURRENCE:
        out.frequency = Frequency::hourly;
        break;
    case I_CAL_DAILY_RECURRENCE:
        out.frequency = Frequency::daily;
        break;
    case I_CAL_WEEKLY_RECURRENCE:
        out.frequency = Frequency::weekly;
        break;
    case I_CAL_MONTHLY_RECURRENCE:
        out.frequency = Frequency::monthly;
        break;
    case I_CAL_YEARLY_RECURRENCE:
        out.frequency = Frequency::yearly;
        break;
    default:
        return std::nullopt;
    }
    out.interval = std::max<std::int64_t>(1, i_cal_recurrence_get_interval(rule));
    const auto list = [rule](RuleList at, guint size, std::vector<int>& into) {
        for (guint i = 0; i < size; ++i) {
            const gshort value = at(rule, i);
            if (value == I_CAL_RECURRENCE_ARRAY_MAX)
                break;
            into.push_back(value);
        }
    };
    list(i_cal_recurrence_get_by_second, I_CAL_BY_SECOND_SIZE, out.bySecond);
    list(i_cal_recurrence_get_by_minute, I_CAL_BY_MINUTE_SIZE, out.byMinute);
    list(i_cal_recurrence_get_by_hour, I_CAL_BY_HOUR_SIZE, out.byHour);
    list(i_cal_recurrence_get_by_month_day, I_CAL_BY_MONTHDAY_SIZE, out.byMonthDay);
    list(i_cal_recurrence_get_by_year_day, I_CAL_BY_YEARDAY_SIZE, out.byYearDay);
    list(i_cal_recurrence_get_by_week_no, I_CAL_BY_WEEKNO_SIZE, out.byWeekNo);
    list(i_cal_recurrence_get_by_month, I_CAL_BY_MONTH_SIZE, out.byMonth);
    list(i_cal_recurrence_get_by_set_pos, I_CAL_BY_SETPOS_SIZE, out.bySetPos);
    // A leap month of another calendar.
    if (std::any_of(out.byMonth.begin(), out.byMonth.end(),
                    [](int month) { return month < 1 || month > 12; }))
        return std::nullopt;
    // libical's weekdays run from Sunday (1); the walk's from Monday (0).
    const auto weekday = [](ICalRecurrenceWeekday day) { return (static_cast<int>(day) + 5) % 7; };
    for (guint i = 0; i < I_CAL_BY_DAY_SIZE; ++i) {
        const gshort day = i_cal_recurrence_get_by_day(rule, i);
        if (day == I_CAL_RECURRENCE_ARRAY_MAX)
            break;
        const ICalRecurrenceWeekday named = i_cal_recurrence_day_day_of_week(day);
        if (named == I_CAL_NO_WEEKDAY)
            return std::nullopt;
        out.byDay.push_back({weekday(named), i_cal_recurrence_day_position(day)});
    }
    const ICalRecurrenceWeekday start = i_cal_recurrence_get_week_start(rule);
    out.weekStart = start == I_CAL_NO_WEEKDAY ? 0 : weekday(start);
    return out;
}

/// Whether a rule never falls: no day of any year passes its lists of months, days of the month and days
/// of the year (a 30 February, a 366th day in January, a 1 March that is no 100th day), and such a day is
/// no occurrence (RFC 5545 3.3.10). libical would search for one day by day, or second by second.
bool neverFalls(ICalRecurrence* rule) {
    const auto parts = partsOf(rule);
    return parts && noDayPasses(*parts);
}

/// The length of the finest step a rule takes (its frequency, or a finer BYHOUR, BYMINUTE or BYSECOND list),
/// and how far its start may move on at once and recur as before: a whole number of its periods when those
/// have a fixed length, else (months and years) a whole number of years.
struct Steps {
    std::int64_t finest = 0;
    std::optional<std::int64_t> period;
    std::int64_t years = 0;
};

/// The length in seconds of one period of the rule's frequency (a month's and a year's at their shortest),
/// and whether every period has it.
std::pair<std::int64_t, bool> frequencyPeriod(ICalRecurrence* rule) {
    constexpr std::int64_t day = 86400;
    switch (i_cal_recurrence_get_freq(rule)) {
    case I_CAL_SECONDLY_RECURRENCE:
        return {1, true};
    case I_CAL_MINUTELY_RECURRENCE:
        return {60, true};
    case I_CAL_HOURLY_RECURRENCE:
        return {3600, true};
    case I_CAL_DAILY_RECURRENCE:
        return {day, true};
    case I_CAL_WEEKLY_RECURRENCE:
        return {7 * day, true};
    case I_CAL_MONTHLY_RECURRENCE:
        return {28 * day, false};
    default:
        return {365 * day, false};
    }
}

Steps steps(ICalRecurrence* rule, ICalTime* start) {
    const auto [unit, fixed] = frequencyPeriod(rule);
    std::int64_t finest = unit;
    if (listed(rule, i_cal_recurrence_get_by_hour))
        finest = std::min<std::int64_t>(finest, 3600);
    if (listed(rule, i_cal_recurrence_get_by_minute))
        finest = std::min<std::int64_t>(finest, 60);
    if (listed(rule, i_cal_recurrence_get_by_second))
        finest = std::min<std::int64_t>(finest, 1);
    const std::int64_t interval = std::max<std::int64_t>(1, i_cal_recurrence_get_interval(rule));
    if (fixed)
        return {finest, unit * interval, 0};
    // A year later a month's and a year's days fall as before, but for a 29 February and for week numbers
    // (a week's days fall on other dates): 400 years then, after which the calendar repeats itself whole.
    const bool cycle = listed(rule, i_cal_recurrence_get_by_week_no) ||
                       (i_cal_time_get_month(start) == 2 && i_cal_time_get_day(start) == 29);
    const std::int64_t years = i_cal_recurrence_get_freq(rule) == I_CAL_MONTHLY_RECURRENCE
                                   ? interval / std::gcd<std::int64_t>(interval, 12)
                                   : interval;
    return {finest, std::nullopt, cycle ? 400 * interval : years};
}

/// The time a rule's walk in libical covers per candidate it tries, at least a second: its period over the
/// candidates its lists make in each (a finer BYSECOND, BYMINUTE or BYHOUR list's entries, and a week's
/// listed days, a month's 31 or a year's 366 when it lists days), so that a rule's walk is measured in
/// libical's own work rather than in its finest list's unit (a weekly meeting at 10:30 walks in weeks).
std::int64_t walkStep(ICalRecurrence* rule) {
    const auto entries = [rule](RuleList at, guint size) {
        std::int64_t n = 0;
        while (n < size && at(rule, static_cast<guint>(n)) != I_CAL_RECURRENCE_ARRAY_MAX)
            ++n;
        return std::max<std::int64_t>(n, 1);
    };
    const auto any = [rule](std::initializer_list<RuleList> lists) {
        return std::any_of(lists.begin(), lists.end(), [rule](RuleList at) { return listed(rule, at); });
    };
    const std::int64_t unit = frequencyPeriod(rule).first;
    std::int64_t candidates = 1;
    switch (i_cal_recurrence_get_freq(rule)) {
    case I_CAL_WEEKLY_RECURRENCE:
        candidates = entries(i_cal_recurrence_get_by_day, I_CAL_BY_DAY_SIZE);
        break;
    case I_CAL_MONTHLY_RECURRENCE:
        if (any({i_cal_recurrence_get_by_day, i_cal_recurrence_get_by_month_day}))
            candidates = 31;
        break;
    case I_CAL_SECONDLY_RECURRENCE:
    case I_CAL_MINUTELY_RECURRENCE:
    case I_CAL_HOURLY_RECURRENCE:
    case I_CAL_DAILY_RECURRENCE:
        break;
    default:
        if (any({i_cal_recurrence_get_by_day, i_cal_recurrence_get_by_month_day,
                 i_cal_recurrence_get_by_year_day, i_cal_recurrence_get_by_week_no,
                 i_cal_recurrence_get_by_month}))
            candidates = 366;
        break;
    }
    if (unit > 3600)
        candidates = times(candidates, entries(i_cal_recurrence_get_by_hour, I_CAL_BY_HOUR_SIZE));
    if (unit > 60)
        candidates = times(candidates, entries(i_cal_recurrence_get_by_minute, I_CAL_BY_MINUTE_SIZE));
    if (unit > 1)
        candidates = times(candidates, entries(i_cal_recurrence_get_by_second, I_CAL_BY_SECOND_SIZE));
    const std::int64_t interval = std::max<std::int64_t>(1, i_cal_recurrence_get_interval(rule));
    return std::max<std::int64_t>(1, times(unit, interval) / candidates);
}

/// Moves a time by a number of seconds on its own clock face (as the rule's steps move).
void move(ICalTime* time, std::int64_t seconds) {
    setFace(time, plus(faceSeconds(time), seconds));
}

/// Whether a zone's changes recur at most yearly, as summer time does: libical lists every change of a zone
/// up to the year it is asked about, and a rule of a change every second would never end.
bool yearly(ICalTimezone* zone) {
    ICalComponent* definition = i_cal_timezone_get_component(zone);
    if (!definition)
        return true;
    bool out = true;
    for (ICalComponent* change = i_cal_component_get_first_component(definition, I_CAL_ANY_COMPONENT);
         change && out;) {
        for (ICalProperty* line = i_cal_component_get_first_property(change, I_CAL_RRULE_PROPERTY);
             line && out;) {
            ICalRecurrence* rule = i_cal_property_get_rrule(line);
            out = !rule || i_cal_recurrence_get_freq(rule) == I_CAL_YEARLY_RECURRENCE;
            if (rule)
                g_object_unref(rule);
            g_object_unref(line);
            line = out ? i_cal_component_get_next_property(change, I_CAL_RRULE_PROPERTY) : nullptr;
        }
        g_object_unref(change);
        change = out ? i_cal_component_get_next_component(definition, I_CAL_ANY_COMPONENT) : nullptr;
    }
    g_object_unref(definition);
    return out;
}

/// Removes every property of the kind (gathered first: a removal moves the component's walk on past the
/// next one).
void removeAll(ICalComponent* component, ICalPropertyKind kind) {
    std::vector<ICalProperty*> found;
    for (ICalProperty* at = i_cal_component_get_first_property(component, kind); at;
         at = i_cal_component_get_next_property(component, kind))
        found.push_back(at);
    for (ICalProperty* property : found) {
        i_cal_component_remove_property(component, property);
        g_object_unref(property);
    }
}

/// A copy of the zone under another name, without its location (the name ICU is given first); none when it
/// has no definition to copy (UTC).
ICalTimezone* renamed(ICalTimezone* zone, const std::string& name) {
    ICalComponent* definition = i_cal_timezone_get_component(zone);
    if (!definition)
        return nullptr;
    ICalComponent* copy = i_cal_component_clone(definition);
    g_object_unref(definition);
    removeAll(copy, I_CAL_TZID_PROPERTY);
    i_cal_component_take_property(copy, i_cal_property_new_tzid(name.c_str()));
    std::vector<ICalProperty*> locations;
    for (ICalProperty* line = i_cal_component_get_first_property(copy, I_CAL_X_PROPERTY); line;
         line = i_cal_component_get_next_property(copy, I_CAL_X_PROPERTY)) {
        const char* named = i_cal_property_get_x_name(line);
        if (named && g_ascii_strcasecmp(named, "X-LIC-LOCATION") == 0)
            locations.push_back(line);
        else
            g_object_unref(line);
    }
    for (ICalProperty* line : locations) {
        i_cal_component_remove_property(copy, line);
        g_object_unref(line);
    }
    ICalTimezone* out = i_cal_timezone_new();
    if (!i_cal_timezone_set_component(out, copy)) {
        g_object_unref(out);
        out = nullptr;
    }
    g_object_unref(copy);
    return out;
}

/// `renamed` for a built-in zone, made once for the process: the built-in zones live as long, and a copy
/// costs more than reading an event (its changes are listed anew).
ICalTimezone* sharedRenamed(ICalTimezone* builtIn) {
    // Never destroyed: a reader the read stopped waiting for may still ask for a copy as the program ends.
    static auto* mutex = new std::mutex;
    static auto* made = new std::map<ICalTimezone*, ICalTimezone*>;
    auto& copies = *made;
    std::lock_guard lock(*mutex);
    const auto [at, fresh] = copies.try_emplace(builtIn, nullptr);
    if (fresh)
        at->second = renamed(builtIn, "Tandro stepped built-in zone " + std::to_string(copies.size()));
    return at->second;
}

/// Whether a TZID climbs out of a folder: libical reads a name its list lacks as a file under the system's
/// zone folder, and a calendar's name must never reach another file (a pipe there would hold the reader).
bool climbsOut(std::string_view tzid) {
    for (std::size_t from = 0; from <= tzid.size();) {
        const std::size_t slash = std::min(tzid.find('/', from), tzid.size());
        if (tzid.substr(from, slash - from) == "..")
            return true;
        from = slash + 1;
    }
    return false;
}

/// The built-in zone a TZID names: by that name, or by its ending after a vendor's prefix; none.
ICalTimezone* builtInZone(const char* tzid) {
    if (climbsOut(tzid))
        return nullptr;
    return builtInZoneList().found(std::string("name ") + tzid, [tzid] {
        ICalTimezone* zone = i_cal_timezone_get_builtin_timezone(tzid);
        if (!zone && std::string_view(tzid).starts_with('/'))
            zone = i_cal_timezone_get_builtin_timezone_from_tzid(tzid);
        // A name under a vendor's prefix ("/mozilla.org/20070129_1/Etc/GMT-10"): the built-in zone its
        // ending names.
        for (std::size_t slash = std::string_view(tzid).find('/', 1);
             !zone && slash != std::string_view::npos; slash = std::string_view(tzid).find('/', slash + 1))
            if (tzid[slash + 1])
                zone = i_cal_timezone_get_builtin_timezone(tzid + slash + 1);
        return zone;
    });
}

/// Makes the match the calendar service's client makes of a name before it asks the service (an ending such
/// as " 1" dropped, a zone the system has under an old name added to the list), and loads every built-in
/// zone, once in the process: its lookup then finds the list as it leaves it.
void matchAsTheClient(const std::string& name) {
    builtInZoneList().found("loaded", [] {
        ICalArray* zones = i_cal_timezone_get_builtin_timezones();
        const gint count = zones ? i_cal_array_size(zones) : 0;
        for (gint i = 0; i < count; ++i) {
            ICalTimezone* zone = i_cal_timezone_array_element_at(zones, static_cast<guint>(i));
            if (!zone)
                continue;
            if (ICalComponent* definition = i_cal_timezone_get_component(zone))
                g_object_unref(definition);
            g_object_unref(zone);
        }
        return nullptr;
    });
    builtInZoneList().found("match " + name, [&name]() -> ICalTimezone* {
        if (climbsOut(name))
            return nullptr;
        const char* match = e_cal_match_tzid(name.c_str());
        ICalTimezone* zone = match ? i_cal_timezone_get_builtin_timezone_from_tzid(match) : nullptr;
        if (ICalComponent* definition = zone ? i_cal_timezone_get_component(zone) : nullptr)
            g_object_unref(definition);
        return zone;
    });
}

/// A calendar's own zone of the name that recurs at most yearly (the caller releases it); none.
ICalTimezone* ownZone(ICalComponent* calendar, const char* tzid) {
    ICalTimezone* zone = calendar ? i_cal_component_get_timezone(calendar, tzid) : nullptr;
    if (zone && !yearly(zone)) {
        g_object_unref(zone);
        zone = nullptr;
    }
    return zone;
}

} // namespace

struct ReadZones::State {
    /// The service's zone of each name asked of it, lent by it; none: it knows none, or its changes are not
    /// yearly (`checked` once read).
    std::map<std::string, ICalTimezone*, std::less<>> service;
    std::set<std::string, std::less<>> checked;
    /// The service's zones under names of their own, for the expansion (see `Zones::stepping`).
    std::map<ICalTimezone*, ICalTimezone*> stepping;
    ~State() {
        for (const auto& [zone, copy] : stepping)
            if (copy)
                g_object_unref(copy);
    }
    ICalTimezone* named(const char* tzid) {
        const auto at = service.find(tzid);
        if (at == service.end())
            return nullptr;
        if (at->second && checked.insert(at->first).second && !yearly(at->second))
            at->second = nullptr;
        return at->second;
    }
};

ReadZones::ReadZones() : state_(std::make_unique<State>()) {}
ReadZones::~ReadZones() = default;

void ReadZones::learn(const std::string& tzid, _ICalTimezone* zone) {
    state_->service[tzid] = zone;
    state_->checked.erase(tzid);
}

namespace {

/// The zones a calendar's TZIDs name: the calendar's own VTIMEZONE of that name, else the built-in zone of
/// that name (or of its ending, after a vendor's prefix), else the one the calendar service matched to it
/// before the read. None: the time is read as floating.
class Zones {
public:
    Zones(ICalComponent* calendar, ReadZones::State* read) : calendar_(calendar), read_(read) {}
    ~Zones() {
        for (ICalTimezone* zone : owned_)
            g_object_unref(zone);
    }
    Zones(const Zones&) = delete;
    Zones& operator=(const Zones&) = delete;

    ICalTimezone* named(const char* tzid) {
        if (!tzid || !*tzid)
            return nullptr;
        const auto [at, fresh] = found_.try_emplace(tzid, nullptr);
        if (!fresh)
            return at->second;
        if (ICalTimezone* own = ownZone(calendar_, tzid)) {
            owned_.push_back(own);
            return at->second = own;
        }
        // The built-in zone before the service's: the service matches a name to the nearest one it knows
        // (Etc/GMT-10, ten hours east, to UTC), before a calendar's own zone of that name.
        ICalTimezone* zone = builtInZone(tzid);
        if (zone)
            builtIn_.insert(zone);
        else if (read_ && (zone = read_->named(tzid)))
            service_.insert(zone);
        return at->second = zone;
    }
    /// The zone under a name no zone database knows, for the recurrence expansion; none when it has no
    /// definition to copy (UTC). The rules are stepped (by libical, on ICU) in the zone ICU knows by the
    /// zone's name, so a calendar's own zone named like a built-in one (an old America/New_York) would be
    /// stepped in the built-in one, and a time the clocks skip moved an hour on, the next day's with it.
    /// Under a name of its own a rule steps on the clock face, and each time is read in its own zone.
    ICalTimezone* stepping(ICalTimezone* zone) {
        const auto [at, fresh] = stepping_.try_emplace(zone, nullptr);
        if (!fresh)
            return at->second;
        if (builtIn_.contains(zone)) {
            at->second = sharedRenamed(zone);
        } else if (service_.contains(zone)) {
            // Made once for the read: every event of a calendar names the same few.
            const auto [copy, made] = read_->stepping.try_emplace(zone, nullptr);
            if (made)
                copy->second = renamed(zone, std::string(steppingPrefix) + "service zone " +
                                                 std::to_string(read_->stepping.size()));
            at->second = copy->second;
        } else if ((at->second = renamed(zone, std::string(steppingPrefix) + "zone " +
                                                   std::to_string(owned_.size())))) {
            owned_.push_back(at->second);
        }
        if (at->second)
            found_[i_cal_timezone_get_tzid(at->second)] = at->second;
        return at->second;
    }
    /// `stepping` for the local zone, in which floating times are read.
    ICalTimezone* steppingLocal() {
        builtIn_.insert(localZone());
        return stepping(localZone());
    }
    /// The name `stepping` gives the zone a TZID names; none when it names none, or one without a definition.
    const char* steppingName(const char* tzid) {
        ICalTimezone* zone =
            std::string_view(tzid ? tzid : "").starts_with(steppingPrefix) ? nullptr : named(tzid);
        ICalTimezone* renamed = zone ? stepping(zone) : nullptr;
        return renamed ? i_cal_timezone_get_tzid(renamed) : nullptr;
    }
    /// For the recurrence expansion.
    static ICalTimezone* lookup(const gchar* tzid, gpointer self, GCancellable*, GError**) {
        return static_cast<Zones*>(self)->named(tzid);
    }

private:
    static constexpr std::string_view steppingPrefix = "Tandro stepped ";
    ICalComponent* calendar_;
    ReadZones::State* read_;
    std::map<std::string, ICalTimezone*, std::less<>> found_;
    std::map<ICalTimezone*, ICalTimezone*> stepping_;
    std::set<ICalTimezone*> builtIn_;
    std::set<ICalTimezone*> service_;
    std::vector<ICalTimezone*> owned_;
};

/// The VCALENDAR a component was read in, if any (the caller releases it).
ICalComponent* calendarOf(ICalComponent* component) {
    ICalComponent* parent = i_cal_component_get_parent(component);
    if (parent && i_cal_component_isa(parent) != I_CAL_VCALENDAR_COMPONENT) {
        g_object_unref(parent);
        return nullptr;
    }
    return parent;
}

/// The time of a component's first property of the kind, in the zone its TZID names (a UTC time stays
/// UTC; a day, or a time whose zone is not found, is floating); none without the property.
ICalTime* zonedTime(ICalComponent* component, ICalPropertyKind kind, ICalTime* (*get)(ICalProperty*),
                    Zones& zones) {
    ICalProperty* property = i_cal_component_get_first_property(component, kind);
    if (!property)
        return nullptr;
    ICalTime* time = get(property);
    if (time && !i_cal_time_is_utc(time) && !i_cal_time_is_date(time)) {
        if (ICalParameter* tzid = i_cal_property_get_first_parameter(property, I_CAL_TZID_PARAMETER)) {
            if (ICalTimezone* zone = zones.named(i_cal_parameter_get_tzid(tzid)))
                i_cal_time_set_timezone(time, zone);
            g_object_unref(tzid);
        }
    }
    g_object_unref(property);
    return time;
}

/// How long each occurrence lasts: a span on the clock face (days from date to date, a duration's days and
/// weeks), then an exact one (from a start to an end time, a duration's hours and less).
struct Length {
    std::int64_t face = 0;
    std::int64_t exact = 0;
    std::int64_t total() const { return plus(face, exact); }
};

/// What the walk of an EXRULE or RRULE looks at (days, periods) at most for one question.
constexpr std::int64_t walkBudget = 400000;

/// Faces lie less than this from the instants they name, in any zone and across summer time.
constexpr std::int64_t faceSpare = 2 * 86400;

/// A rule's end (its UNTIL) as the walk reads it: the last face it leaves (a day's: its whole day), or in
/// UTC the last instant; neither without one.
struct RuleEnd {
    std::optional<std::int64_t> face;
    std::optional<std::int64_t> instant;
    explicit RuleEnd(ICalRecurrence* rule) {
        ICalTime* until = i_cal_recurrence_get_until(rule);
        if (!until)
            return;
        if (i_cal_time_is_null_time(until))
            ;
        else if (i_cal_time_is_date(until))
            face = faceSeconds(until) + 86399;
        else if (i_cal_time_is_utc(until))
            instant = faceSeconds(until);
        else
            face = faceSeconds(until);
        g_object_unref(until);
    }
    bool any() const { return face || instant; }
};

/// The day of a face (days since 1970, counted down before it).
std::int64_t dayOfFace(std::int64_t face) {
    return face >= 0 ? face / 86400 : -((-face + 86399) / 86400);
}

/// An event's exceptions (its EXDATEs and EXRULEs), every one taken off it and asked of every occurrence
/// however its rule was expanded (by libical or by the walk), so that both leave out the same ones: an
/// EXDATE's instant (read as the event's other times are), a whole-day EXDATE's occurrences on that day in
/// the event's zone, and what the walk of an EXRULE gives from the event's start (the start only where the
/// rule gives it), its count counting those. An EXRULE of a form the walk does not read (RFC 5545 gives it
/// no reading) or of another calendar leaves nothing out, with a note in the log.
class Exceptions {
public:
    /// `first`: the event's start, none when it has none to walk from.
    Exceptions(ICalComponent* component, ICalTime* first, Zones& zones) {
        if (first && !i_cal_time_is_null_time(first) && written(first)) {
            first_ = i_cal_time_clone(first);
            startFace_ = faceSeconds(first);
        }
        std::vector<ICalProperty*> taken;
        for (ICalProperty* line = i_cal_component_get_first_property(component, I_CAL_EXDATE_PROPERTY); line;
             line = i_cal_component_get_next_property(component, I_CAL_EXDATE_PROPERTY)) {
            taken.push_back(line);
            ICalTime* time = i_cal_property_get_exdate(line);
            if (!time || i_cal_time_is_null_time(time) || !written(time)) {
                if (time)
                    g_object_unref(time);
                continue;
            }
            if (i_cal_time_is_date(time)) {
                days_.insert(dayOfFace(faceSeconds(time)));
                g_object_unref(time);
                continue;
            }
            if (ICalParameter* tzid = i_cal_property_get_first_parameter(line, I_CAL_TZID_PARAMETER)) {
                if (!i_cal_time_is_utc(time))
                    if (ICalTimezone* zone = zones.named(i_cal_parameter_get_tzid(tzid)))
                        i_cal_time_set_timezone(time, zone);
                g_object_unref(tzid);
            }
            instants_.insert(zonedSeconds(time));
            g_object_unref(time);
        }
        for (ICalProperty* line = i_cal_component_get_first_property(component, I_CAL_EXRULE_PROPERTY); line;
             line = i_cal_component_get_next_property(component, I_CAL_EXRULE_PROPERTY)) {
            taken.push_back(line);
            ICalRecurrence* rule = ownRule(line, "exception rule");
            if (!rule)
                continue;
            const auto parts = partsOf(rule);
            if (parts && walkable(*parts)) {
                // One that never falls leaves nothing out.
                if (first_ && !noDayPasses(*parts))
                    rules_.push_back({*parts, std::max(0, i_cal_recurrence_get_count(rule)), RuleEnd(rule)});
            } else if (!(parts && noDayPasses(*parts)) && firstNote("exception rule form")) {
                calendarLog().notice("a calendar exception rule of parts its frequency does not take is read "
                                     "as leaving nothing out");
            }
            g_object_unref(rule);
        }
        for (ICalProperty* line : taken) {
            i_cal_component_remove_property(component, line);
            g_object_unref(line);
        }
    }
    ~Exceptions() {
        if (first_)
            g_object_unref(first_);
    }
    Exceptions(const Exceptions&) = delete;
    Exceptions& operator=(const Exceptions&) = delete;

    /// Whether they leave out the occurrence starting at `start` (seconds since 1970). Asked mostly in rising
    /// order: each rule's walk goes on from the last question, and only one asked earlier starts it again.
    bool exclude(std::int64_t start) {
        if (instants_.contains(start) || (!days_.empty() && days_.contains(dayOfFace(faceAt(start)))))
            return true;
        return excludedByRule(start);
    }

private:
    /// The event's zone (that of its start; floating times and days in the local one), none in UTC.
    ICalTimezone* zone() const {
        if (first_ && i_cal_time_is_utc(first_))
            return nullptr;
        ICalTimezone* lent =
            first_ && !i_cal_time_is_date(first_) ? i_cal_time_get_timezone(first_) : nullptr;
        return lent ? lent : localZone();
    }

    /// The clock face of an instant in the event's zone.
    std::int64_t faceAt(std::int64_t start) const {
        ICalTimezone* in = zone();
        return in ? start + offsetAt(in, start) : start;
    }

    bool excludedByRule(std::int64_t start) {
        if (rules_.empty())
            return false;
        // The faces that may name the start: by the offset there, and by the one before a change just past.
        std::int64_t faces[2] = {faceAt(start), faceAt(start)};
        if (ICalTimezone* in = zone(); in && !i_cal_time_is_date(first_)) {
            faces[1] = start + offsetAt(in, start - 3 * 3600);
            if (faces[1] < faces[0])
                std::swap(faces[0], faces[1]);
        }
        for (const std::int64_t face : faces)
            if (instantOf(face) == start)
                for (auto& rule : rules_)
                    if (gives(rule, face))
                        return true;
        return false;
    }

    struct Walked {
        RuleParts parts;
        int count;
        RuleEnd end;
        std::optional<RuleWalk> walk = std::nullopt;
        std::optional<std::int64_t> current = std::nullopt;
        int counted = 0;
        bool over = false;
        std::int64_t asked = std::numeric_limits<std::int64_t>::min();
    };

    std::int64_t instantOf(std::int64_t face) {
        setFace(first_, face);
        return zonedSeconds(first_);
    }

    bool gives(Walked& rule, std::int64_t face) {
        if (!rule.walk || face < rule.asked) {
            rule.walk.emplace(rule.parts, startFace_);
            rule.current.reset();
            rule.counted = 0;
            rule.over = false;
        }
        rule.asked = face;
        // Without a count, straight to the face (never back).
        if (rule.count == 0 && face > rule.walk->reach())
            rule.walk->seek(face);
        // In small steps, each asking whether the walk has passed the face: one that seldom falls is walked
        // no further than that.
        for (std::int64_t left = walkBudget; !rule.over && (!rule.current || *rule.current < face) &&
                                             left > 0 && rule.walk->reach() <= face;) {
            std::int64_t step = std::min<std::int64_t>(left, 64);
            const std::int64_t given = step;
            const auto next = rule.walk->next(step);
            left -= given - step;
            if (!next) {
                rule.over = !rule.walk->spent();
                continue;
            }
            if ((rule.count > 0 && ++rule.counted > rule.count) ||
                (rule.end.face && *next > *rule.end.face) ||
                (rule.end.instant && instantOf(*next) > *rule.end.instant)) {
                rule.over = true;
                continue;
            }
            rule.current = *next;
        }
        return rule.current == face;
    }

    ICalTime* first_ = nullptr;
    std::int64_t startFace_ = 0;
    std::set<std::int64_t> instants_;
    /// As faces' days.
    std::set<std::int64_t> days_;
    std::vector<Walked> rules_;
};

struct Expanding {
    const CalendarEvent* shared;
    Length length;
    std::vector<CalendarEvent>* out;
    WallTime from;
    WallTime to;
    /// Occurrences starting before this were seen in the piece before, and those starting from
    /// `seenFrom` on are left to the next piece.
    std::optional<WallTime> seenBefore;
    std::optional<WallTime> seenFrom;
    std::size_t left;
    const Expansion* expansion;
    /// The occurrences walked over, by every rule of the event.
    std::size_t* walked;
    /// Its EXDATEs and EXRULEs.
    Exceptions* exceptions;
    /// The read is over, or the event has had its share.
    bool stopped = false;
    /// A start moved on that is no occurrence.
    std::optional<WallTime> notOne;
};

/// The occurrence starting at `start` (zoned as the expansion gives it); none when no instant holds either
/// end. Its end is counted on from its start on the Gregorian calendar, not taken from libical.
std::optional<CalendarEvent> occurrenceAt(const CalendarEvent& shared, ICalTime* start,
                                          const Length& length) {
    // A day libical's rules give that the Gregorian calendar has not (29 February 1700) is no occurrence.
    if (!written(start))
        return std::nullopt;
    const auto from = instant(start);
    ICalTime* last = i_cal_time_clone(start);
    move(last, length.face);
    const auto to = fromTimeT(static_cast<time_t>(plus(zonedSeconds(last), length.exact)));
    g_object_unref(last);
    if (!from || !to)
        return std::nullopt;
    CalendarEvent out = shared;
    out.start = *from;
    out.end = std::max(*from, *to);
    return out;
}

gboolean addOccurrence(ICalComponent*, ICalTime* start, ICalTime*, gpointer data, GCancellable*, GError**) {
    auto* expanding = static_cast<Expanding*>(data);
    if (expanding->left == 0)
        return FALSE;
    if (++*expanding->walked % 64 == 0 && expanding->expansion->stop && expanding->expansion->stop()) {
        expanding->stopped = true;
        return FALSE;
    }
    auto found = occurrenceAt(*expanding->shared, start, expanding->length);
    if (!found || found->end < expanding->from || found->start > expanding->to)
        return TRUE;
    if ((expanding->seenBefore && found->start < *expanding->seenBefore) ||
        (expanding->seenFrom && found->start >= *expanding->seenFrom) || found->start == expanding->notOne ||
        expanding->exceptions->exclude(toTimeT(found->start)))
        return TRUE;
    expanding->out->push_back(std::move(*found));
    --expanding->left;
    return TRUE;
}

/// Gives every TZID of the component the name its zone is stepped under (see `Zones::stepping`).
void renameZones(ICalComponent* component, Zones& zones) {
    for (ICalProperty* line = i_cal_component_get_first_property(component, I_CAL_ANY_PROPERTY); line;) {
        if (ICalParameter* tzid = i_cal_property_get_first_parameter(line, I_CAL_TZID_PARAMETER)) {
            if (const char* name = zones.steppingName(i_cal_parameter_get_tzid(tzid)))
                i_cal_parameter_set_tzid(tzid, name);
            g_object_unref(tzid);
        }
        g_object_unref(line);
        line = i_cal_component_get_next_property(component, I_CAL_ANY_PROPERTY);
    }
}

/// What every occurrence of an event shares.
CalendarEvent facts(ICalComponent* event, const std::string& calendar) {
    CalendarEvent base;
    base.title = text(i_cal_component_get_summary(event));
    base.calendar = calendar;
    if (ICalTime* first = i_cal_component_get_dtstart(event)) {
        base.allDay = i_cal_time_is_date(first);
        g_object_unref(first);
    }
    base.location = text(i_cal_component_get_location(event));
    base.notes = text(i_cal_component_get_description(event));
    base.url =
        propertyText(event, I_CAL_URL_PROPERTY, [](ICalProperty* p) { return i_cal_property_get_url(p); });
    for (ICalProperty* attendee = i_cal_component_get_first_property(event, I_CAL_ATTENDEE_PROPERTY);
         attendee;) {
        std::optional<std::string> name;
        if (ICalParameter* cn = i_cal_property_get_first_parameter(attendee, I_CAL_CN_PARAMETER)) {
            name = text(i_cal_parameter_get_cn(cn));
            g_object_unref(cn);
        }
        base.attendees.push_back(std::move(name));
        g_object_unref(attendee);
        attendee = i_cal_component_get_next_property(event, I_CAL_ATTENDEE_PROPERTY);
    }
    return base;
}

/// One event's expansion: its zones, what its occurrences share, their length, where it starts.
struct Event {
    ICalComponent* base;
    Zones* zones;
    const CalendarEvent* shared;
    Length length;
    std::int64_t origin;
    const Expansion* expansion;
    std::size_t* walked;
    Exceptions* exceptions;
    /// Its times are in a zone whose clocks may change (not in UTC).
    bool zoned;
    /// Its start in the zone its TZID names.
    ICalTime* first;
};

/// Whether a counted rule's count is spent by `reach` (seconds since 1970), as libical walks it from `start`
/// (read on its clock face, and so walked a little further, however far east its zone).
bool countSpentBy(ICalRecurrence* rule, ICalTime* start, std::int64_t reach) {
    constexpr std::int64_t farthestEast = 16 * 3600;
    gchar* written = i_cal_recurrence_to_string(rule);
    ICalRecurrence* probe = i_cal_recurrence_new_from_string(written);
    g_free(written);
    ICalTime* until = utcTime(plus(reach, farthestEast));
    i_cal_recurrence_set_until(probe, until);
    g_object_unref(until);
    ICalTime* first = i_cal_time_clone(start);
    i_cal_time_set_timezone(first, nullptr);
    ICalRecurIterator* walk = i_cal_recur_iterator_new(probe, first);
    int found = 0;
    const int count = i_cal_recurrence_get_count(rule);
    while (walk && found < count) {
        ICalTime* next = i_cal_recur_iterator_next(walk);
        const bool none = !next || i_cal_time_is_null_time(next);
        if (next)
            g_object_unref(next);
        if (none)
            break;
        ++found;
    }
    if (walk)
        g_object_unref(walk);
    g_object_unref(first);
    g_object_unref(probe);
    return found >= count;
}

/// Ends the working copy's rule (`rule`, with `own` its own UNTIL) by `end` (seconds since 1970) at the
/// latest: libical searches on past the end it is asked for to the rule's next occurrence, however far
/// (without end for one that never falls). The UNTIL is written as the rule's own is (in UTC, on the clock
/// face, a day), so that libical compares both alike; a start on the clock face (floating, a day) is ended
/// on its face, late enough in any zone.
void endBy(ICalComponent* work, ICalRecurrence* rule, ICalTime* own, ICalTime* start, bool zonedStart,
           std::int64_t end) {
    const bool day = i_cal_time_is_date(start) || (own && i_cal_time_is_date(own));
    const bool faced = day || (!i_cal_time_is_utc(start) && !zonedStart) || (own && !i_cal_time_is_utc(own));
    const std::int64_t bound =
        faced ? plus(plus(end, std::max(0, offsetAt(localZone(), end))), day ? 86400 : 0) : end;
    ICalTime* until = own ? i_cal_time_clone(own) : utcTime(bound);
    if (own && faceSeconds(own) > bound)
        setFace(until, bound);
    i_cal_recurrence_set_until(rule, until);
    g_object_unref(until);
    ICalProperty* line = i_cal_component_get_first_property(work, I_CAL_RRULE_PROPERTY);
    i_cal_property_set_rrule(line, rule);
    g_object_unref(line);
}

/// What the walk of a rule looks at in one piece.
constexpr std::int64_t pieceBudget = 20000;

std::vector<CalendarEvent> expanded(const Event& event, ICalRecurrence* rule, WallTime from, WallTime to,
                                    std::size_t cap, bool& stopped);

/// Two lists of occurrences together, in order, each start once, the first `cap` of them.
std::vector<CalendarEvent> mergedOnce(std::vector<CalendarEvent> a, std::vector<CalendarEvent> b,
                                      std::size_t cap) {
    std::vector<CalendarEvent> both;
    both.reserve(a.size() + b.size());
    std::merge(std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()),
               std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()), std::back_inserter(both),
               [](const CalendarEvent& x, const CalendarEvent& y) { return x.start < y.start; });
    both.erase(std::unique(both.begin(), both.end(),
                           [](const CalendarEvent& x, const CalendarEvent& y) { return x.start == y.start; }),
               both.end());
    if (both.size() > cap)
        both.resize(cap);
    return both;
}

/// The occurrences of `event.base` with a rule the walk reads, walked here piece by piece within `expanded`'s
/// bounds and shares, as RFC 5545 reads it; its start and RDATEs are still libical's.
std::vector<CalendarEvent> walkedHere(const Event& event, ICalRecurrence* rule, const RuleParts& parts,
                                      WallTime from, WallTime to, std::size_t cap, bool& stopped) {
    std::vector<CalendarEvent> out = expanded(event, nullptr, from, to, cap, stopped);
    const int count = i_cal_recurrence_get_count(rule);
    const RuleEnd end(rule);
    // Read as libical reads it: a rule with both a count and an end gives its start alone.
    if (stopped || (count > 0 && end.any()))
        return out;
    const auto& untilFace = end.face;
    const auto& untilInstant = end.instant;
    const std::int64_t startFace = faceSeconds(event.first);
    RuleWalk walk(parts, startFace);
    const std::int64_t windowFrom = toTimeT(from);
    const std::int64_t lastFace = plus(toTimeT(to), faceSpare);
    // A count runs from the start; else the walk goes straight to the window.
    if (count == 0)
        walk.seek(plus(plus(windowFrom, -event.length.total()), -faceSpare));
    std::int64_t left = count > 0 ? count - 1 : std::numeric_limits<std::int64_t>::max();
    std::vector<CalendarEvent> found;
    bool over = false;
    for (bool first = true; !over; first = false) {
        // Its first piece is always walked, whatever its share.
        const Expansion& bounds = *event.expansion;
        if ((bounds.stop && bounds.stop()) ||
            (!first && ((bounds.spent && bounds.spent()) || (bounds.pause && !bounds.pause())))) {
            stopped = true;
            break;
        }
        std::int64_t budget = pieceBudget;
        while (true) {
            const auto face = walk.next(budget);
            if (!face) {
                // A rule that seldom or never falls ends where its walk has passed the window (or its end).
                over = !walk.spent() || walk.reach() > lastFace || (untilFace && walk.reach() > *untilFace);
                break;
            }
            // The start is libical's, and counts as the first.
            if (*face == startFace)
                continue;
            if (left-- == 0 || *face > lastFace || (untilFace && *face > *untilFace)) {
                over = true;
                break;
            }
            ICalTime* at = i_cal_time_clone(event.first);
            setFace(at, *face);
            auto one = occurrenceAt(*event.shared, at, event.length);
            g_object_unref(at);
            ++*event.walked;
            if (one && untilInstant && toTimeT(one->start) > *untilInstant) {
                over = true;
                break;
            }
            if (!one || one->end < from || one->start > to || event.exceptions->exclude(toTimeT(one->start)))
                continue;
            found.push_back(std::move(*one));
            if (found.size() >= cap) {
                over = true;
                break;
            }
        }
    }
    if (stopped && !over && count > 0 && firstNote("counted share"))
        calendarLog().notice("a counted calendar rule was walked as far as its share of the read allowed: "
                             "its occurrences after that are not read");
    return mergedOnce(std::move(out), std::move(found), cap);
}

/// The occurrences of `event.base` with one rule (or none) that overlap [from, to], in order, at most `cap`;
/// `stopped` turns true when the read or the event's share ended it.
std::vector<CalendarEvent> expanded(const Event& event, ICalRecurrence* rule, WallTime from, WallTime to,
                                    std::size_t cap, bool& stopped) {
    // The walk of the rule's own reads it as RFC 5545 does, libical a few forms otherwise: every rule the
    // walk reads is walked here, and libical left only the others (of another calendar's, or of parts no
    // frequency takes).
    if (const auto parts = rule && event.first ? partsOf(rule) : std::nullopt; parts && walkable(*parts))
        return walkedHere(event, rule, *parts, from, to, cap, stopped);
    std::vector<CalendarEvent> out;
    ICalComponent* work = i_cal_component_clone(event.base);
    if (rule) {
        i_cal_component_take_property(work, i_cal_property_new_rrule(rule));
    }
    const std::int64_t length = event.length.total();
    // The window is expanded piece by piece, each piece a few hundred of the rule's finest steps long, so
    // that no call expands more than that however often the event recurs; a rule without a count starts each
    // piece a whole number of its periods later, just before the piece, rather than years before the window.
    const std::int64_t windowFrom = toTimeT(from);
    const std::int64_t windowTo = toTimeT(to);
    ICalProperty* startLine = i_cal_component_get_first_property(work, I_CAL_DTSTART_PROPERTY);
    ICalTime* startValue = startLine ? i_cal_property_get_dtstart(startLine) : nullptr;
    const Steps step =
        rule && startValue ? steps(rule, startValue) : Steps{windowTo - windowFrom, std::nullopt, 0};
    ICalTime* ownUntil = rule ? i_cal_recurrence_get_until(rule) : nullptr;
    if (ownUntil && i_cal_time_is_null_time(ownUntil)) {
        g_object_unref(ownUntil);
        ownUntil = nullptr;
    }
    // In a zone the expansion finds (else it is read on its face).
    ICalParameter* startZone =
        startLine ? i_cal_property_get_first_parameter(startLine, I_CAL_TZID_PARAMETER) : nullptr;
    const bool zonedStart = startZone && event.zones->named(i_cal_parameter_get_tzid(startZone));
    if (startZone)
        g_object_unref(startZone);
    // A counted rule is walked by libical from its start, in one go, to the end of its count, however far
    // past the window. So its count is walked to the window's end or, when that is more than `countedWalk`
    // of libical's steps away, that far; unspent there, it is read as a rule without a count ending there
    // (libical gives a rule with both a count and an end its start alone).
    if (rule && startValue && !ownUntil && i_cal_recurrence_get_count(rule) > 0) {
        const std::int64_t walk = walkStep(rule);
        const std::int64_t windowEnd = plus(windowTo, 86400 + 7200);
        const bool far = plus(windowEnd, -event.origin) / walk > countedWalk;
        const std::int64_t reach = far ? plus(event.origin, times(walk, countedWalk)) : windowEnd;
        if (!countSpentBy(rule, startValue, reach)) {
            if (far && firstNote("counted walk"))
                calendarLog().notice("a counted calendar rule is read only as far as its walk's budget from "
                                     "its start reaches, short of the window");
            i_cal_recurrence_set_count(rule, 0);
            ownUntil = utcTime(reach);
            i_cal_recurrence_set_until(rule, ownUntil);
            ICalProperty* line = i_cal_component_get_first_property(work, I_CAL_RRULE_PROPERTY);
            i_cal_property_set_rrule(line, rule);
            g_object_unref(line);
        }
    }
    // A counted rule (its count bounded above) is expanded in one go: each piece would walk it from its
    // start.
    const bool counted = rule && i_cal_recurrence_get_count(rule) > 0;
    const std::int64_t piece = counted ? plus(plus(windowTo - windowFrom, length), 1)
                                       : std::max<std::int64_t>(times(step.finest, 500), 1);
    const bool movable = rule && startValue && (step.period || step.years > 0) && !counted;
    const auto done = [&] {
        if (ownUntil)
            g_object_unref(ownUntil);
        if (startValue)
            g_object_unref(startValue);
        if (startLine)
            g_object_unref(startLine);
        g_object_unref(work);
    };
    // Each occurrence overlapping a piece is gathered at once: an event whose occurrences each last thousands
    // of its steps (every second, for a year) overlaps itself past any bound, and is not expanded.
    if (rule && !counted && length / step.finest > 5000) {
        done();
        return out;
    }
    ICalTimezone* floating = event.zones->steppingLocal();
    if (!floating)
        floating = localZone();
    Expanding expanding{event.shared,
                        event.length,
                        &out,
                        from,
                        to,
                        std::nullopt,
                        std::nullopt,
                        cap,
                        event.expansion,
                        event.walked,
                        event.exceptions,
                        false,
                        std::nullopt};
    // Two hours to spare for days on the clock face: one may be that much longer across summer time.
    std::int64_t at = plus(windowFrom, -plus(length, event.length.face > 0 ? 7200 : 0));
    // Whether a face of the start's lies past the rule's own end (libical would read a start moved there as
    // an occurrence all the same).
    const auto pastEnd = [&](std::int64_t face) {
        if (!ownUntil)
            return false;
        ICalTime* at = i_cal_time_clone(event.first);
        setFace(at, face);
        const std::int64_t seconds = zonedSeconds(at);
        g_object_unref(at);
        return seconds > plus(zonedSeconds(ownUntil), i_cal_time_is_date(ownUntil) ? 86400 : 0);
    };
    std::int64_t moved = 0;
    // Where the start stands, on its face.
    const std::int64_t startFace = startValue ? faceSeconds(startValue) : 0;
    std::int64_t standsAt = startFace;
    ICalProperty* rdate = i_cal_component_get_first_property(work, I_CAL_RDATE_PROPERTY);
    const bool dated = rdate;
    if (rdate)
        g_object_unref(rdate);
    bool first = true;
    while (at <= windowTo && !expanding.stopped && expanding.left > 0) {
        // Its first piece is always walked, whatever its share: what it gives is kept.
        if ((event.expansion->stop && event.expansion->stop()) ||
            (!first && ((event.expansion->spent && event.expansion->spent()) ||
                        (event.expansion->pause && !event.expansion->pause())))) {
            expanding.stopped = true;
            break;
        }
        first = false;
        // Bounded by the window, however long the piece.
        const std::int64_t pieceEnd = std::min(windowTo, plus(at, piece));
        if (movable) {
            // A day of spare, and two hours: a move on the clock face may land that much later across summer
            // time (none in UTC), and a year of days is no fixed span.
            constexpr std::int64_t year = 366LL * 86400;
            const std::int64_t period = step.period ? *step.period : times(step.years, year);
            const std::int64_t spare = step.period ? (event.zoned ? 7200 : 0) : 7200 + 86400;
            const std::int64_t ahead = plus(plus(plus(at, -event.origin), -length), -(period + spare));
            const std::int64_t periods = std::max<std::int64_t>(0, ahead / period);
            const std::int64_t by = times(periods, step.period ? *step.period : step.years);
            if (by > moved) {
                using namespace std::chrono;
                const year_month_day startDay{sys_days(days(dayOfFace(startFace)))};
                const std::int64_t movedYear =
                    std::min<std::int64_t>(9999, static_cast<int>(startDay.year()) + (step.period ? 0 : by));
                // Whole periods on, or the first day of as many years on.
                const std::int64_t target =
                    step.period ? plus(startFace, by)
                                : static_cast<std::int64_t>(
                                      sys_days(std::chrono::year(static_cast<int>(movedYear)) / 1 / 1)
                                          .time_since_epoch()
                                          .count()) *
                                      86400;
                // libical reads its start as an occurrence, and walks on from there as if the rule had
                // started there.
                if (target > standsAt) {
                    if (step.period)
                        setFace(startValue, target);
                    else
                        i_cal_time_set_date(startValue, static_cast<int>(movedYear),
                                            static_cast<int>(static_cast<unsigned>(startDay.month())),
                                            static_cast<int>(static_cast<unsigned>(startDay.day())));
                    standsAt = faceSeconds(startValue);
                    // One no reading of the rule gives is none: the rule's own days (those of other
                    // calendars) are libical's to tell, but one past the rule's end is none.
                    expanding.notOne.reset();
                    if (pastEnd(standsAt)) {
                        ICalTime* moved = i_cal_time_clone(event.first);
                        setFace(moved, standsAt);
                        expanding.notOne = fromTimeT(static_cast<time_t>(zonedSeconds(moved)));
                        g_object_unref(moved);
                    }
                }
                i_cal_property_set_dtstart(startLine, startValue);
                moved = by;
            }
            // Its next occurrence is pieces away (a rule that seldom falls): without RDATEs, nothing comes
            // before it.
            const std::int64_t next = plus(standsAt, -faceSpare);
            if (moved > 0 && !dated && next > pieceEnd) {
                if (next > windowTo)
                    break;
                at = next;
                expanding.seenBefore = heldInstant(at);
                continue;
            }
        }
        expanding.seenFrom = pieceEnd < windowTo ? std::optional(heldInstant(pieceEnd)) : std::nullopt;
        // A second more each side: the library leaves out an occurrence of no length on the piece's edge;
        // and up to two hours more (no more than a piece): the library places a time the clocks skip or
        // repeat by the offset after the change, an hour or two from where it is read.
        const std::int64_t spare = plus(event.zoned ? std::min<std::int64_t>(7200, piece) : 0, 1);
        ICalTime* start = utcTime(plus(at, -spare));
        ICalTime* end = utcTime(plus(pieceEnd, spare));
        if (rule && startValue && !counted)
            endBy(work, rule, ownUntil, startValue, zonedStart, plus(pieceEnd, spare));
        e_cal_recur_generate_instances_sync(work, start, end, addOccurrence, &expanding, &Zones::lookup,
                                            event.zones, floating, nullptr, nullptr);
        g_object_unref(start);
        g_object_unref(end);
        if (pieceEnd >= windowTo)
            break;
        at = pieceEnd;
        expanding.seenBefore = heldInstant(at);
    }
    stopped = stopped || expanding.stopped;
    done();
    // Read as RFC 5545 reads them, a time the clocks skip and the one an hour after it are the same instant,
    // and may come out of the library's order.
    std::stable_sort(out.begin(), out.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const CalendarEvent& a, const CalendarEvent& b) { return a.start == b.start; }),
              out.end());
    return out;
}

} // namespace

std::vector<CalendarEvent> occurrences(_ICalComponent* event, const std::string& calendar, WallTime from,
                                       WallTime to, const Expansion& expansion) {
    std::vector<CalendarEvent> out;
    ICalComponent* read = calendarOf(event);
    Zones zones(read, expansion.zones ? &expansion.zones->state() : nullptr);
    ICalComponent* base = i_cal_component_clone(event);
    // Every rule of the event, each expanded on its own within the same window and bounds; a rule without a
    // frequency one can read is no rule.
    std::vector<ICalRecurrence*> rules;
    bool ruled = false;
    for (ICalProperty* line = i_cal_component_get_first_property(base, I_CAL_RRULE_PROPERTY); line;
         line = i_cal_component_get_next_property(base, I_CAL_RRULE_PROPERTY)) {
        ICalRecurrence* rule = ownRule(line, "rule");
        g_object_unref(line);
        const auto frequency = rule ? i_cal_recurrence_get_freq(rule) : I_CAL_NO_RECURRENCE;
        const bool readable = frequency >= I_CAL_SECONDLY_RECURRENCE && frequency <= I_CAL_YEARLY_RECURRENCE;
        ruled = ruled || readable;
        // A rule that never falls adds nothing to the start (and the RDATEs), as libical reads it, after a
        // search without end.
        if (readable && !neverFalls(rule))
            rules.push_back(rule);
        else if (rule)
            g_object_unref(rule);
    }
    removeAll(base, I_CAL_RRULE_PROPERTY);
    // Each occurrence's end is counted here from its start: the expansion is given starts only (libical's
    // ends lose a DTEND's zone and count 1700 a leap year).
    ICalTime* first = zonedTime(event, I_CAL_DTSTART_PROPERTY, i_cal_property_get_dtstart, zones);
    // In seconds, not as an instant: a birthday without a year is stored in 1604.
    const bool started = first && !i_cal_time_is_null_time(first) && written(first);
    const std::int64_t origin = started ? zonedSeconds(first) : 0;
    Length length;
    // An end past what an instant holds leaves no occurrence an end either.
    bool endless = false;
    ICalTime* last = zonedTime(event, I_CAL_DTEND_PROPERTY, i_cal_property_get_dtend, zones);
    ICalProperty* duration = i_cal_component_get_first_property(event, I_CAL_DURATION_PROPERTY);
    if (last && !i_cal_time_is_null_time(last)) {
        const auto lastEnd = written(last) ? std::optional(zonedSeconds(last)) : std::nullopt;
        endless = !lastEnd || (*lastEnd > 0 && !fromTimeT(static_cast<time_t>(*lastEnd)));
        // From day to day on the clock face (the same days across summer time), times apart exactly.
        if (lastEnd && started && i_cal_time_is_date(first) && i_cal_time_is_date(last))
            length.face = std::max<std::int64_t>(0, faceSeconds(last) - faceSeconds(first));
        else if (lastEnd && started)
            length.exact = std::max<std::int64_t>(0, plus(*lastEnd, -origin));
    } else if (duration) {
        ICalDuration* span = i_cal_property_get_duration(duration);
        if (span && !i_cal_duration_is_neg(span)) {
            length.face = (static_cast<std::int64_t>(i_cal_duration_get_weeks(span)) * 7 +
                           i_cal_duration_get_days(span)) *
                          86400;
            length.exact = static_cast<std::int64_t>(i_cal_duration_get_hours(span)) * 3600 +
                           i_cal_duration_get_minutes(span) * 60 + i_cal_duration_get_seconds(span);
        }
        if (span)
            g_object_unref(span);
    } else if (first && i_cal_time_is_date(first)) {
        // A day's event without an end lasts its day; one at a time of day is a point in time.
        length.face = 86400;
    }
    removeAll(base, I_CAL_DTEND_PROPERTY);
    removeAll(base, I_CAL_DURATION_PROPERTY);
    // Read alike whichever way each rule is expanded.
    Exceptions exceptions(base, started ? first : nullptr, zones);
    renameZones(base, zones);
    // A rule needs a start to count from.
    if (!((ruled && !started) || endless)) {
        const CalendarEvent shared = facts(event, calendar);
        std::size_t walked = 0;
        bool stopped = false;
        const Event expanding{base,    &zones,      &shared,
                              length,  origin,      &expansion,
                              &walked, &exceptions, first && !i_cal_time_is_utc(first),
                              first};
        if (rules.empty())
            out = expanded(expanding, nullptr, from, to, expansion.cap, stopped);
        WallTime bound = to;
        for (ICalRecurrence* rule : rules) {
            if (stopped || bound < from)
                break;
            auto found = expanded(expanding, rule, from, bound, expansion.cap, stopped);
            // The rules' occurrences together, in order, each start once, the first `cap` of them.
            out = mergedOnce(std::move(out), std::move(found), expansion.cap);
            // Once full, a later rule's occurrences count only where they come before the last one kept.
            if (out.size() >= expansion.cap && !out.empty())
                bound = out.back().start;
        }
    }
    for (ICalRecurrence* rule : rules)
        g_object_unref(rule);
    if (duration)
        g_object_unref(duration);
    if (last)
        g_object_unref(last);
    if (first)
        g_object_unref(first);
    g_object_unref(base);
    if (read)
        g_object_unref(read);
    return out;
}

std::optional<std::int64_t> recurrenceSeconds(_ICalComponent* event, ReadZones* readZones) {
    ICalComponent* read = calendarOf(event);
    Zones zones(read, readZones ? &readZones->state() : nullptr);
    ICalTime* id = zonedTime(event, I_CAL_RECURRENCEID_PROPERTY, i_cal_property_get_recurrenceid, zones);
    std::optional<std::int64_t> out;
    if (id && !i_cal_time_is_null_time(id))
        out = zonedSeconds(id);
    if (id)
        g_object_unref(id);
    if (read)
        g_object_unref(read);
    return out;
}

Reminder reminder(_ICalComponent* task, const std::string& list, ReadZones* readZones) {
    Reminder out;
    out.title = text(i_cal_component_get_summary(task));
    out.list = list;
    out.notes = text(i_cal_component_get_description(task));
    out.completed = i_cal_component_get_status(task) == I_CAL_STATUS_COMPLETED;
    if (ICalProperty* completed = i_cal_component_get_first_property(task, I_CAL_COMPLETED_PROPERTY)) {
        out.completed = true;
        g_object_unref(completed);
    }
    ICalComponent* read = calendarOf(task);
    Zones zones(read, readZones ? &readZones->state() : nullptr);
    if (ICalTime* time = zonedTime(task, I_CAL_DUE_PROPERTY, i_cal_property_get_due, zones)) {
        if (!i_cal_time_is_null_time(time) && i_cal_time_is_valid_time(time))
            out.due = instant(time);
        g_object_unref(time);
    }
    if (read)
        g_object_unref(read);
    return out;
}

bool BuiltInZoneList::readUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_until(lock, deadline, [this] { return !writing_ && writersWaiting_ == 0; }))
        return false;
    ++readers_;
    return true;
}

void BuiltInZoneList::doneReading() {
    {
        const std::lock_guard lock(mutex_);
        --readers_;
    }
    changed_.notify_all();
}

_ICalTimezone* BuiltInZoneList::found(const std::string& key, const std::function<_ICalTimezone*()>& look) {
    std::unique_lock lock(mutex_);
    if (const auto at = found_.find(key); at != found_.end())
        return at->second;
    ++writersWaiting_;
    changed_.wait(lock, [this] { return !writing_ && readers_ == 0; });
    --writersWaiting_;
    if (const auto at = found_.find(key); at != found_.end()) {
        changed_.notify_all();
        return at->second;
    }
    writing_ = true;
    lock.unlock();
    ICalTimezone* zone = look();
    lock.lock();
    found_.emplace(key, zone);
    writing_ = false;
    lock.unlock();
    changed_.notify_all();
    return zone;
}

BuiltInZoneList& builtInZoneList() {
    static auto* list = new BuiltInZoneList;
    return *list;
}

std::vector<std::string> ReadZones::unknownNames(_ICalComponent* component) {
    std::vector<std::string> out;
    ICalComponent* calendar = calendarOf(component);
    for (ICalProperty* line = i_cal_component_get_first_property(component, I_CAL_ANY_PROPERTY); line;) {
        if (ICalParameter* tzid = i_cal_property_get_first_parameter(line, I_CAL_TZID_PARAMETER)) {
            const char* name = i_cal_parameter_get_tzid(tzid);
            if (name && *name && !state_->service.contains(name) && !builtInZone(name)) {
                ICalTimezone* own = ownZone(calendar, name);
                if (own)
                    g_object_unref(own);
                else if (state_->service.try_emplace(name, nullptr).second) {
                    matchAsTheClient(name);
                    out.emplace_back(name);
                }
            }
            g_object_unref(tzid);
        }
        g_object_unref(line);
        line = i_cal_component_get_next_property(component, I_CAL_ANY_PROPERTY);
    }
    if (calendar)
        g_object_unref(calendar);
    return out;
}

void eachComponent(const std::string& text, bool tasks, const std::function<void(_ICalComponent*)>& visit) {
    ICalComponent* top = i_cal_component_new_from_string(withoutUnknownEscapes(text).c_str());
    if (!top)
        return;
    const ICalComponentKind kind = tasks ? I_CAL_VTODO_COMPONENT : I_CAL_VEVENT_COMPONENT;
    if (i_cal_component_isa(top) == kind) {
        visit(top);
    } else {
        for (ICalComponent* inner = i_cal_component_get_first_component(top, kind); inner;) {
            visit(inner);
            g_object_unref(inner);
            inner = i_cal_component_get_next_component(top, kind);
        }
    }
    g_object_unref(top);
}

} // namespace tandro::platform::ical

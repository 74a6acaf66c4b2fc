/*
 * Reads a recurrence property of libical into the form the program's walk takes. `ownRule` splits
 * the property's text, takes RSCALE and SKIP out, has libical parse the rest and hangs the SKIP on
 * the resulting object. `partsOf` then copies that rule's lists and picks the SKIP up again
 * through `skipOf`, so a rule made any other way reads as OMIT; `neverFalls` judges those parts.
 * COUNT and UNTIL are not among the parts, and `RuleEnd` reads UNTIL on its own. Notes pass
 * through `firstNote`, whose set of keys all threads share under one mutex.
 */
#include "platform/pim/ical_rule.hpp"

#include "platform/pim/ical_time.hpp"

#include <algorithm>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

namespace tandro::platform::ical {

namespace {

/// Where `ownRule` keeps a rule's SKIP: libical reads SKIP only beside the RSCALE it is not given.
constexpr const char* skipKey = "tandro-skip";

/// Upper case ASCII, as a rule's names and values are compared.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace

const log::Logger& calendarLog() {
    static const log::Logger logger("tandro", "calendar");
    return logger;
}

bool firstNote(const std::string& key) {
    // Never destroyed: a reader the read stopped waiting for may still note a form as the program ends.
    static auto* mutex = new std::mutex;
    static auto* noted = new std::set<std::string>;
    const std::lock_guard lock(*mutex);
    // The full set is emptied whole, which bounds its memory; a form noted earlier may then be
    // logged once more.
    if (noted->size() >= 512)
        noted->clear();
    return noted->insert(key).second;
}

ICalRecurrence* ownRule(ICalProperty* line, const char* kind) {
    gchar* value = i_cal_property_get_value_as_string(line);
    if (!value)
        return nullptr;
    const std::string text = value;
    g_free(value);
    std::string kept, scale, skip;
    bool leapMonth = false;
    // `from` may equal the size, so a last empty part is still visited. In "FREQ=DAILY;SKIP=OMIT"
    // (20 characters) the parts end at 10 and 20; the second finds no semicolon, `min` gives 20,
    // and `from` becomes 21, which ends the loop.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find(';', from), text.size());
        const std::string_view part(text.data() + from, end - from);
        from = end + 1;
        // Without an equals sign `equals` is npos: the whole part becomes the name and the value
        // is empty.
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
        // The separator is set only between kept parts, so
        // "RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD" leaves "FREQ=YEARLY" with no stray
        // semicolon.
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
    // SKIP means something only beside RSCALE; a value RFC 7529 does not name is its default, OMIT.
    const bool moves = !scale.empty() && (skip == "BACKWARD" || skip == "FORWARD");
    // `firstNote` stands last because it records its key: a rule that needs no note must not use
    // one up.
    if (!skip.empty() && skip != "OMIT" && !moves && firstNote(std::string(kind) + " skip " + skip))
        calendarLog().notice("a calendar %{public}s with SKIP=%{public}s%{public}s is read without its days "
                             "that do not exist",
                             kind, skip, scale.empty() ? " and no RSCALE" : "");
    ICalRecurrence* rule = i_cal_recurrence_new_from_string(kept.c_str());
    // Kept as 1 or 2, since data never set reads back as 0, which `skipOf` takes as OMIT. It
    // belongs to this GObject and not to libical's own structure, so another wrapper of the same
    // rule would not carry it.
    if (rule && moves)
        g_object_set_data(G_OBJECT(rule), skipKey, GINT_TO_POINTER(skip == "BACKWARD" ? 1 : 2));
    return rule;
}

Skip skipOf(ICalRecurrence* rule) {
    switch (GPOINTER_TO_INT(g_object_get_data(G_OBJECT(rule), skipKey))) {
    case 1:
        return Skip::backward;
    case 2:
        return Skip::forward;
    default:
        return Skip::omit;
    }
}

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
    out.skip = skipOf(rule);
    // An interval of zero or less counts as 1, so that a step always leads forward.
    out.interval = std::max<std::int64_t>(1, i_cal_recurrence_get_interval(rule));
    // A list ends at libical's end mark or at its full size, whichever comes first; one not given
    // leaves its vector empty.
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
        // One number holds both weekday and position: BYDAY=-1FR gives Friday (6, here 4) and
        // position -1, a plain FR position 0. An entry with no weekday gives up the whole rule, as
        // dropping it alone would change which days the rule names.
        const ICalRecurrenceWeekday named = i_cal_recurrence_day_day_of_week(day);
        if (named == I_CAL_NO_WEEKDAY)
            return std::nullopt;
        out.byDay.push_back({weekday(named), i_cal_recurrence_day_position(day)});
    }
    const ICalRecurrenceWeekday start = i_cal_recurrence_get_week_start(rule);
    // Tested before converting, because "no weekday" is 0 and would come out as 5, a Saturday.
    // Monday is the default of RFC 5545.
    out.weekStart = start == I_CAL_NO_WEEKDAY ? 0 : weekday(start);
    return out;
}

bool neverFalls(ICalRecurrence* rule) {
    const auto parts = partsOf(rule);
    // A rule that gives no parts answers false: it is not known to be empty.
    return parts && noDayPasses(*parts);
}

RuleEnd::RuleEnd(ICalRecurrence* rule) {
    ICalTime* until = i_cal_recurrence_get_until(rule);
    if (!until)
        return;
    // At most one of the two ends is set, and a null time sets neither. A date counts to its last
    // second, so occurrences later that day stay: UNTIL=19700102 gives 86400 + 86399 = 172799. A
    // UTC time's face is already its instant, while any other time stays a clock face, with no
    // zone applied here.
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

} // namespace tandro::platform::ical

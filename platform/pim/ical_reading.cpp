#include "platform/pim/ical_reading.hpp"

#include "base/text/utf8.hpp"
#include "base/time/time_zone.hpp"

#include <libecal/libecal.h>

#include <algorithm>
#include <limits>
#include <string_view>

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
        ICalTimezone* found = i_cal_timezone_get_builtin_timezone(systemTimeZoneId().c_str());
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

/// Its clock face less its zone's offset there (a date starts at midnight; a time without a zone is the local
/// one's).
std::int64_t zonedSeconds(ICalTime* time) {
    // The time's zone is only lent: releasing it would free a zone libical shares (the local one too).
    ICalTimezone* zone = i_cal_time_get_timezone(time);
    int daylight = 0;
    const std::int64_t offset =
        i_cal_time_is_utc(time) ? 0
                                : i_cal_timezone_get_utc_offset(zone ? zone : localZone(), time, &daylight);
    return faceSeconds(time) - offset;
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

/// The occurrences of a rule with a count that are read at most: its first ones.
constexpr int countedKept = 10000;

/// The length of the finest step a rule takes (its frequency, or a finer BYHOUR, BYMINUTE or BYSECOND list),
/// and of one whole period of the rule (its frequency times its interval) when that is a fixed span.
struct Steps {
    std::int64_t finest = 0;
    std::optional<std::int64_t> period;
};

Steps steps(ICalRecurrence* rule) {
    using std::chrono::seconds;
    constexpr std::int64_t day = 86400;
    seconds unit{};
    bool fixed = true;
    switch (i_cal_recurrence_get_freq(rule)) {
    case I_CAL_SECONDLY_RECURRENCE:
        unit = seconds(1);
        break;
    case I_CAL_MINUTELY_RECURRENCE:
        unit = seconds(60);
        break;
    case I_CAL_HOURLY_RECURRENCE:
        unit = seconds(3600);
        break;
    case I_CAL_DAILY_RECURRENCE:
        unit = seconds(day);
        break;
    case I_CAL_WEEKLY_RECURRENCE:
        unit = seconds(7 * day);
        break;
    case I_CAL_MONTHLY_RECURRENCE:
        unit = seconds(28 * day);
        fixed = false;
        break;
    default:
        unit = seconds(365 * day);
        fixed = false;
        break;
    }
    const auto listed = [rule](gshort (*at)(ICalRecurrence*, guint)) {
        return at(rule, 0) != I_CAL_RECURRENCE_ARRAY_MAX;
    };
    seconds finest = unit;
    if (listed(i_cal_recurrence_get_by_hour))
        finest = std::min(finest, seconds(3600));
    if (listed(i_cal_recurrence_get_by_minute))
        finest = std::min(finest, seconds(60));
    if (listed(i_cal_recurrence_get_by_second))
        finest = std::min(finest, seconds(1));
    const std::int64_t interval = std::max<std::int64_t>(1, i_cal_recurrence_get_interval(rule));
    return {finest.count(), fixed ? std::optional(unit.count() * interval) : std::nullopt};
}

/// Moves a time by a number of seconds on its own clock face (as the rule's steps move).
void move(ICalTime* time, std::int64_t seconds) {
    setFace(time, plus(faceSeconds(time), seconds));
}

struct Expanding {
    const std::string* calendar;
    std::vector<CalendarEvent>* out;
    WallTime from;
    WallTime to;
    /// Occurrences starting before this were seen in the piece before, and those starting from
    /// `seenFrom` on are left to the next piece.
    std::optional<WallTime> seenBefore;
    std::optional<WallTime> seenFrom;
    std::size_t left;
    const Expansion* expansion;
    std::size_t walked = 0;
    bool stopped = false;
};

gboolean addOccurrence(ICalComponent* event, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                       GError**) {
    auto* expanding = static_cast<Expanding*>(data);
    if (expanding->left == 0 ||
        (++expanding->walked % 64 == 0 && expanding->expansion->stop && expanding->expansion->stop())) {
        expanding->stopped = true;
        return FALSE;
    }
    auto found = occurrence(event, *expanding->calendar, start, end);
    if (!found || found->end < expanding->from || found->start > expanding->to)
        return TRUE;
    if ((expanding->seenBefore && found->start < *expanding->seenBefore) ||
        (expanding->seenFrom && found->start >= *expanding->seenFrom))
        return TRUE;
    expanding->out->push_back(std::move(*found));
    --expanding->left;
    return TRUE;
}

ICalTime* utcTime(std::int64_t seconds) {
    ICalTime* out = i_cal_time_new_null_time();
    i_cal_time_set_is_date(out, FALSE);
    setFace(out, seconds);
    i_cal_time_set_timezone(out, i_cal_timezone_get_utc_timezone());
    return out;
}

} // namespace

namespace {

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

} // namespace

std::optional<CalendarEvent> occurrence(_ICalComponent* event, const std::string& calendar, _ICalTime* start,
                                        _ICalTime* end) {
    // A day libical's rules give that the Gregorian calendar has not (29 February 1700) is no occurrence.
    if (!written(start))
        return std::nullopt;
    const auto from = instant(start);
    const auto to = instant(end);
    if (!from || !to)
        return std::nullopt;
    CalendarEvent out = facts(event, calendar);
    out.start = *from;
    out.end = *to;
    return out;
}

std::vector<CalendarEvent> occurrences(_ICalComponent* event, const std::string& calendar, WallTime from,
                                       WallTime to, const Expansion& expansion) {
    std::vector<CalendarEvent> out;
    ICalComponent* work = i_cal_component_clone(event);
    ICalRecurrence* rule = nullptr;
    if (ICalProperty* rrule = i_cal_component_get_first_property(work, I_CAL_RRULE_PROPERTY)) {
        rule = i_cal_property_get_rrule(rrule);
        g_object_unref(rrule);
        // One rule an event (as the standard has it); a second one would escape the bounds worked out here.
        // Gathered before any goes: a removal moves the component's walk on past the next one, so every
        // other rule (one every second among them) stayed.
        std::vector<ICalProperty*> more;
        while (ICalProperty* next = i_cal_component_get_next_property(work, I_CAL_RRULE_PROPERTY))
            more.push_back(next);
        for (ICalProperty* other : more) {
            i_cal_component_remove_property(work, other);
            g_object_unref(other);
        }
        // A rule without a frequency one can read is no rule: the event stands once.
        const auto frequency = rule ? i_cal_recurrence_get_freq(rule) : I_CAL_NO_RECURRENCE;
        if (frequency < I_CAL_SECONDLY_RECURRENCE || frequency > I_CAL_YEARLY_RECURRENCE) {
            if (rule)
                g_object_unref(rule);
            rule = nullptr;
            if (ICalProperty* broken = i_cal_component_get_first_property(work, I_CAL_RRULE_PROPERTY)) {
                i_cal_component_remove_property(work, broken);
                g_object_unref(broken);
            }
        }
    }
    ICalTime* first = i_cal_component_get_dtstart(work);
    // In seconds, not as an instant: a birthday without a year is stored in 1604.
    const bool started = first && !i_cal_time_is_null_time(first) && written(first);
    const std::int64_t origin = started ? zonedSeconds(first) : 0;
    // Without an end or a duration an event ends as it starts (a day's event at the end of its day): said
    // outright, so that the expansion reads it so too.
    if (first && !i_cal_time_is_null_time(first)) {
        ICalProperty* end = i_cal_component_get_first_property(work, I_CAL_DTEND_PROPERTY);
        ICalProperty* duration = i_cal_component_get_first_property(work, I_CAL_DURATION_PROPERTY);
        if (!end && !duration) {
            ICalTime* last = i_cal_time_clone(first);
            if (i_cal_time_is_date(last))
                move(last, 86400);
            i_cal_component_set_dtend(work, last);
            g_object_unref(last);
        }
        if (end)
            g_object_unref(end);
        if (duration)
            g_object_unref(duration);
    }
    std::int64_t length = 0;
    // An end past what an instant holds leaves no occurrence an end either.
    bool endless = false;
    if (ICalTime* last = i_cal_component_get_dtend(work)) {
        if (!i_cal_time_is_null_time(last)) {
            const auto lastEnd = written(last) ? std::optional(zonedSeconds(last)) : std::nullopt;
            endless = !lastEnd || (*lastEnd > 0 && !fromTimeT(static_cast<time_t>(*lastEnd)));
            if (lastEnd && started)
                length = std::max<std::int64_t>(0, plus(*lastEnd, -origin));
        }
        g_object_unref(last);
    }
    // A rule needs a start to count from; a counted rule is walked from its start, so it counts to a bound.
    if ((rule && !started) || endless) {
        if (rule)
            g_object_unref(rule);
        if (first)
            g_object_unref(first);
        g_object_unref(work);
        return out;
    }
    if (rule && i_cal_recurrence_get_count(rule) > countedKept) {
        i_cal_recurrence_set_count(rule, countedKept);
        if (ICalProperty* rrule = i_cal_component_get_first_property(work, I_CAL_RRULE_PROPERTY)) {
            i_cal_property_set_rrule(rrule, rule);
            g_object_unref(rrule);
        }
    }
    // The window is expanded piece by piece, each piece a few hundred of the rule's finest steps long, so
    // that no call expands more than that however often the event recurs; a rule without a count starts each
    // piece a whole number of its periods later, just before the piece, rather than years before the window.
    const std::int64_t windowFrom = toTimeT(from);
    const std::int64_t windowTo = toTimeT(to);
    const Steps step = rule ? steps(rule) : Steps{windowTo - windowFrom, std::nullopt};
    // A counted rule (its count bounded above) is expanded in one go: each piece would walk it from its
    // start.
    const bool counted = rule && i_cal_recurrence_get_count(rule) > 0;
    const std::int64_t piece = counted ? plus(plus(windowTo - windowFrom, length), 1)
                                       : std::max<std::int64_t>(times(step.finest, 500), 1);
    const bool movable = rule && step.period && !counted && started;
    // Each occurrence overlapping a piece is gathered at once: an event whose occurrences each last thousands
    // of its steps (every second, for a year) overlaps itself past any bound, and is not expanded.
    if (rule && !counted && length / step.finest > 5000) {
        if (first)
            g_object_unref(first);
        g_object_unref(rule);
        g_object_unref(work);
        return out;
    }
    Expanding expanding{&calendar, &out, from, to, std::nullopt, std::nullopt, expansion.cap, &expansion};
    std::int64_t at = plus(windowFrom, -length);
    std::int64_t moved = 0;
    while (at <= windowTo && !expanding.stopped && expanding.left > 0) {
        if (expansion.stop && expansion.stop())
            break;
        // Bounded by the window, however long the piece.
        const std::int64_t pieceEnd = std::min(windowTo, plus(at, piece));
        if (movable) {
            const std::int64_t period = *step.period;
            // Two hours to spare: a move on the clock face may land that much later across summer time.
            const std::int64_t ahead = plus(plus(plus(at, -origin), -length), -(period + 7200));
            if (const std::int64_t periods = ahead / period; periods > 0 && periods * period > moved) {
                const std::int64_t by = periods * period - moved;
                for (auto [get, set] : {std::pair{&i_cal_component_get_dtstart, &i_cal_component_set_dtstart},
                                        std::pair{&i_cal_component_get_dtend, &i_cal_component_set_dtend}}) {
                    if (ICalTime* time = get(work)) {
                        if (!i_cal_time_is_null_time(time)) {
                            move(time, by);
                            set(work, time);
                        }
                        g_object_unref(time);
                    }
                }
                moved += by;
            }
        }
        expanding.seenFrom = pieceEnd < windowTo ? std::optional(heldInstant(pieceEnd)) : std::nullopt;
        ICalTime* start = utcTime(at);
        ICalTime* end = utcTime(pieceEnd);
        e_cal_recur_generate_instances_sync(work, start, end, addOccurrence, &expanding,
                                            expansion.calendarClient ? e_cal_client_tzlookup_cb : nullptr,
                                            expansion.calendarClient, localZone(), nullptr, nullptr);
        g_object_unref(start);
        g_object_unref(end);
        if (pieceEnd >= windowTo)
            break;
        at = pieceEnd;
        expanding.seenBefore = heldInstant(at);
    }
    if (first)
        g_object_unref(first);
    if (rule)
        g_object_unref(rule);
    g_object_unref(work);
    return out;
}

std::int64_t secondsOf(_ICalTime* time) {
    return zonedSeconds(time);
}

Reminder reminder(_ICalComponent* task, const std::string& list) {
    Reminder out;
    out.title = text(i_cal_component_get_summary(task));
    out.list = list;
    out.notes = text(i_cal_component_get_description(task));
    out.completed = i_cal_component_get_status(task) == I_CAL_STATUS_COMPLETED;
    if (ICalProperty* completed = i_cal_component_get_first_property(task, I_CAL_COMPLETED_PROPERTY)) {
        out.completed = true;
        g_object_unref(completed);
    }
    if (ICalProperty* due = i_cal_component_get_first_property(task, I_CAL_DUE_PROPERTY)) {
        ICalTime* time = i_cal_property_get_due(due);
        if (time && !i_cal_time_is_null_time(time) && i_cal_time_is_valid_time(time))
            out.due = instant(time);
        if (time)
            g_object_unref(time);
        g_object_unref(due);
    }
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

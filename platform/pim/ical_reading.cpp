#include "platform/pim/ical_reading.hpp"

#include "platform/pim/ical_exceptions.hpp"
#include "platform/pim/ical_expansion.hpp"
#include "platform/pim/ical_rule.hpp"
#include "platform/pim/ical_time.hpp"
#include "platform/pim/rule_walk.hpp"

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

/// How many steps of its walk (`walkStep`) libical walks a rule with a count at most, from its start: it is
/// walked in one go (its count runs from its start), and a rule that seldom or never falls would be walked
/// on for years of seconds.
constexpr std::int64_t countedWalk = 50000;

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
    if (fresh) {
        at->second = renamed(builtIn, "Tandro stepped built-in zone " + std::to_string(copies.size()));
        readAsTheBuiltIn(at->second, builtIn);
    }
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

namespace {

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

} // namespace

std::vector<CalendarEvent> expanded(const Event& event, ICalRecurrence* rule, WallTime from, WallTime to,
                                    std::size_t cap, bool& stopped) {
    // The walk of the rule's own reads it as RFC 5545 does, libical a few forms otherwise: every rule the
    // walk reads is walked here, and libical left only the others (of another calendar's, or of parts no
    // frequency takes).
    if (const auto parts = rule && event.first ? partsOf(rule) : std::nullopt; parts && walkable(*parts))
        return walkedHere(event, rule, *parts, from, to, cap, stopped);
    if (rule && skipOf(rule) != Skip::omit && firstNote("skip by libical"))
        calendarLog().notice("a calendar rule with SKIP of parts its frequency does not take is read "
                             "without its days that do not exist");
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
    // start. So is an event without a rule, whose start and RDATEs are all it has, however long before the
    // window it starts.
    const bool counted = rule && i_cal_recurrence_get_count(rule) > 0;
    const std::int64_t piece = !rule     ? std::numeric_limits<std::int64_t>::max()
                               : counted ? plus(plus(windowTo - windowFrom, length), 1)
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
    Exceptions exceptions(base, started ? first : nullptr,
                          [&zones](const char* tzid) { return zones.named(tzid); });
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
        if (expansion.cut && (stopped || out.size() >= expansion.cap))
            *expansion.cut = true;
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

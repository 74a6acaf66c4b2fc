/*
 * Converts an assistant turn's metadata between JSON and typed values, and words those values for
 * display. JSON passes through the `turn_wire` structs, where kinds are strings, and the two name
 * tables translate them to and from the enums. Event times stay as the text received and are
 * parsed again on each call, in the zone of the calendar passed in, so the same event can read
 * differently under another calendar. Text that does not parse gives an empty result instead of an
 * exception, whereas malformed JSON throws from `decode`.
 */
#include "TandroVoice/speech/turn_meta.hpp"

#include "base/json/codec.hpp"
#include "base/json/json.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/unicode.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"

#include <array>
#include <chrono>
#include <cstdio>

// The wire copies keep the kinds as strings: any unknown kind reads as `other`, which the codec's open
// strings would keep instead.
namespace tandro::voice::turn_wire {
// `decode` and `encode` copy these structs by position, so reordering fields of the same type
// would still compile but mix up their values.
struct Source {
    std::string kind;
    std::string label;
    std::optional<std::string> url;
    std::optional<std::string> id;
};
BOOST_DESCRIBE_STRUCT(Source, (), (kind, label, url, id))
struct Event {
    std::string title;
    std::string start;
    std::string end;
    bool allDay;
    std::optional<std::string> where;
    std::optional<std::string> calendar;
    std::optional<std::string> url;
};
BOOST_DESCRIBE_STRUCT(Event, (), (title, start, end, allDay, where, calendar, url))
struct Step {
    std::string label;
    std::optional<std::string> tag;
    std::optional<std::string> kind;
};
BOOST_DESCRIBE_STRUCT(Step, (), (label, tag, kind))
struct Meta {
    std::vector<Source> sources;
    std::optional<Event> event;
    std::optional<std::vector<Step>> nextSteps;
};
BOOST_DESCRIBE_STRUCT(Meta, (), (sources, event, nextSteps))
} // namespace tandro::voice::turn_wire

TANDRO_JSON_CODEC(tandro::voice::turn_wire::Meta)

namespace tandro::voice {

namespace {

// Indexed by the enum's numeric value, so the order must match `TurnSource::Kind`: "email" sits at
// index 1, as `Kind::email` does. A misplaced entry would give wrong names in both directions.
constexpr std::array<std::string_view, 12> sourceKinds{"calendar", "email",     "meeting",  "notes",
                                                       "memory",   "promises",  "messages", "files",
                                                       "contacts", "reminders", "web",      "other"};
// Bound to the order of `NextStep::Kind` in the same way.
constexpr std::array<std::string_view, 5> stepKinds{"draft", "prep", "remind", "look", "other"};

// The index of the matching name becomes the enum value. The match is exact, so "Email" gives
// `other` where "email" gives the email kind.
template <class Kind, std::size_t N>
Kind kindOf(const std::array<std::string_view, N>& names, std::string_view raw, Kind other) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == raw) {
            return static_cast<Kind>(i);
        }
    }
    return other;
}

// Returns the text unchanged when it passes, else nothing. "mailto:ann" passes; "notes/1" has no
// colon, and "/a:b" does not start with a letter.
std::optional<std::string> absoluteUrl(const std::optional<std::string>& url) {
    if (!url) {
        return std::nullopt;
    }
    // A scheme (letter, then letters, digits, "+", "-" or ".") and a colon, with no white space anywhere.
    const std::string& s = *url;
    const std::size_t colon = s.find(':');
    // An empty string has no colon, so the first test ends the check before `s[0]` is read.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(s[0]))) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
    }
    for (const char c : s) {
        // Rejects the space and the control characters below it. The cast keeps bytes of non-ASCII
        // characters above that limit; where `char` is signed they would otherwise be negative and
        // be rejected.
        if (static_cast<unsigned char>(c) <= ' ') {
            return std::nullopt;
        }
    }
    return s;
}

// The locale is fixed, so day and month names stay English whatever the user's language; just the
// time zone comes from the calendar.
std::string formatted(WallTime time, const char* pattern, const Calendar& calendar) {
    return text::DateFormatter::fromPattern(pattern, text::Locale("en_US"), calendar.timeZoneId())
        .format(time);
}

// Reduces a moment to its calendar date in the calendar's zone, so that two dates can be
// subtracted as whole days, unaffected by the time of day or by days of 23 or 25 hours.
std::optional<std::chrono::sys_days> civilDay(WallTime time, const Calendar& calendar) {
    const DateComponents c = calendar.components(time);
    const std::chrono::year_month_day ymd{std::chrono::year(c.year),
                                          std::chrono::month(static_cast<unsigned>(c.month)),
                                          std::chrono::day(static_cast<unsigned>(c.day))};
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(ymd);
}

} // namespace

// The kind is used as an index unchecked, so it must be one of the declared enum values.
std::string_view TurnSource::rawValue(Kind kind) {
    return sourceKinds[static_cast<std::size_t>(kind)];
}

TurnSource::Kind TurnSource::kindFrom(std::string_view raw) {
    return kindOf(sourceKinds, raw, Kind::other);
}

std::optional<std::string> TurnSource::link() const {
    return absoluteUrl(url);
}

std::string_view NextStep::rawValue(Kind kind) {
    return stepKinds[static_cast<std::size_t>(kind)];
}

NextStep::Kind NextStep::kindFrom(std::string_view raw) {
    return kindOf(stepKinds, raw, Kind::other);
}

std::optional<WallTime> TurnEvent::parse(std::string_view text, bool allDay, std::string_view timeZoneId) {
    // With `allDay`, longer text is cut to its date: "2025-03-14T09:00:00Z" reads as 2025-03-14.
    // Without it, such text goes to the ISO 8601 parser below.
    if (allDay || text::graphemeCount(text) == 10) {
        const std::string day = text::graphemePrefix(text, 10);
        // The prefix was cut by characters, but this size is in bytes. Requiring 10 of both
        // rejects text that is too short, such as "2025-3-4", and non-ASCII characters, so the
        // fixed positions below are valid.
        if (day.size() != 10 || day[4] != '-' || day[7] != '-') {
            return std::nullopt;
        }
        // Checked before `std::stoi`, which throws on text without a number and would accept a
        // leading space or sign.
        for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
            if (!std::isdigit(static_cast<unsigned char>(day[i]))) {
                return std::nullopt;
            }
        }
        const int year = std::stoi(day.substr(0, 4));
        const int month = std::stoi(day.substr(5, 2));
        const int dayOfMonth = std::stoi(day.substr(8, 2));
        // Digits alone can still name a day that does not exist: 2025-02-30 is rejected here.
        if (!std::chrono::year_month_day{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(dayOfMonth))}
                 .ok()) {
            return std::nullopt;
        }
        return Calendar(timeZoneId).date(year, month, dayOfMonth);
    }
    return iso8601::parse(text);
}

std::optional<WallTime> TurnEvent::parse(std::string_view text, bool allDay) {
    return parse(text, allDay, systemTimeZoneId());
}

std::string TurnEvent::clock(WallTime date, const Calendar& calendar, bool period) {
    const DateComponents c = calendar.components(date);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour = c.hour % 12 == 0 ? 12 : c.hour % 12;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", hour, c.minute);
    std::string out = buffer;
    // The period comes from the 24-hour value, since the shown hour no longer tells 0 from 12:
    // midnight is "12:00 a.m.", noon "12:00 p.m.".
    if (period) {
        out += c.hour < 12 ? " a.m." : " p.m.";
    }
    return out;
}

std::optional<WallTime> TurnEvent::startDate(std::string_view timeZoneId) const {
    return parse(start, allDay, timeZoneId);
}

std::optional<WallTime> TurnEvent::endDate(std::string_view timeZoneId) const {
    return parse(end, allDay, timeZoneId);
}

std::optional<std::string> TurnEvent::link() const {
    return absoluteUrl(url);
}

std::string TurnEvent::weekday(const Calendar& calendar) const {
    const auto date = startDate(calendar.timeZoneId());
    return date ? formatted(*date, "EEE", calendar) : std::string();
}

std::string TurnEvent::dayNumber(const Calendar& calendar) const {
    const auto date = startDate(calendar.timeZoneId());
    return date ? std::to_string(calendar.components(*date).day) : std::string();
}

std::string TurnEvent::relativeDay(WallTime now, const Calendar& calendar) const {
    const auto date = startDate(calendar.timeZoneId());
    if (!date) {
        return "";
    }
    // Counts date changes, not elapsed hours: from 23:30 to 00:30 is one hour but gives 1,
    // "tomorrow".
    const auto from = civilDay(now, calendar);
    const auto to = civilDay(*date, calendar);
    if (!from || !to) {
        return "today";
    }
    const auto days = (*to - *from).count();
    if (days == 0) {
        return "today";
    }
    if (days == 1) {
        return "tomorrow";
    }
    if (days == -1) {
        return "yesterday";
    }
    // Stops at 6 because day 7 has the same weekday name as today. Dates from 7 days ahead, or 2
    // or more days back, fall through to month and day.
    if (days >= 2 && days <= 6) {
        return formatted(*date, "EEEE", calendar);
    }
    return formatted(*date, "MMM d", calendar);
}

std::string TurnEvent::timeRange(const Calendar& calendar) const {
    if (allDay) {
        return "All day";
    }
    // `allDay` is known to be false here. A plain date still parses, as midnight, so its start
    // shows as "12:00 a.m.".
    const auto from = parse(start, false, calendar.timeZoneId());
    if (!from) {
        return "";
    }
    const auto to = parse(end, false, calendar.timeZoneId());
    // An end that is missing, unreadable or not after the start is dropped, leaving the start time
    // alone.
    if (!to || *to <= *from) {
        return clock(*from, calendar, true);
    }
    const bool morningFrom = calendar.components(*from).hour < 12;
    const bool morningTo = calendar.components(*to).hour < 12;
    // The start drops its period when both times share the same half of the same day. 9:00 to
    // 10:30 gives "9:00–10:30 a.m."; 11:00 p.m. to 1:00 a.m. the next day names both.
    const bool showPeriod = !(morningFrom == morningTo && calendar.isSameDay(*from, *to));
    return clock(*from, calendar, showPeriod) + "–" + clock(*to, calendar, true);
}

std::string TurnEvent::subtitle() const {
    std::vector<std::string> parts;
    if (where && !where->empty()) {
        parts.push_back(*where);
    }
    if (calendar) {
        parts.push_back("from your " + *calendar);
    }
    std::string out;
    // The separator goes in just when something precedes it, so a lone part stands without one.
    for (const std::string& part : parts) {
        out += out.empty() ? part : " · " + part;
    }
    return out;
}

// Unknown kinds become `other`, so encoding the result again writes "other" and not the original
// word.
TurnMeta TurnMeta::decode(std::string_view json) {
    const auto wire = json::decode<turn_wire::Meta>(json);
    TurnMeta meta;
    for (const auto& s : wire.sources) {
        meta.sources.push_back({TurnSource::kindFrom(s.kind), s.label, s.url, s.id});
    }
    if (wire.event) {
        const auto& e = *wire.event;
        meta.event = TurnEvent{e.title, e.start, e.end, e.allDay, e.where, e.calendar, e.url};
    }
    if (wire.nextSteps) {
        // Creates the list even when the wire list is empty, so an empty list stays distinct from
        // an absent one. `encode` does the same.
        meta.nextSteps.emplace();
        for (const auto& n : *wire.nextSteps) {
            // A step with no kind stays without one; `other` is for a kind that was given but not
            // recognised.
            std::optional<NextStep::Kind> kind;
            if (n.kind) {
                kind = NextStep::kindFrom(*n.kind);
            }
            meta.nextSteps->push_back({n.label, n.tag, kind});
        }
    }
    return meta;
}

std::string TurnMeta::encode() const {
    turn_wire::Meta wire;
    for (const auto& s : sources) {
        wire.sources.push_back({std::string(TurnSource::rawValue(s.kind)), s.label, s.url, s.id});
    }
    if (event) {
        wire.event = turn_wire::Event{event->title, event->start,    event->end, event->allDay,
                                      event->where, event->calendar, event->url};
    }
    if (nextSteps) {
        wire.nextSteps.emplace();
        for (const auto& n : *nextSteps) {
            std::optional<std::string> kind;
            if (n.kind) {
                kind = std::string(NextStep::rawValue(*n.kind));
            }
            wire.nextSteps->push_back({n.label, n.tag, kind});
        }
    }
    return json::encode(wire);
}

std::optional<std::string> TurnMeta::answeredFrom() const {
    std::vector<std::string> words;
    // Skips a word already present, keeping first-seen order. The lists are a few words long, so a
    // linear search is enough.
    const auto add = [&words](std::string word) {
        if (std::find(words.begin(), words.end(), word) == words.end()) {
            words.push_back(std::move(word));
        }
    };
    const bool calendarSource = std::any_of(sources.begin(), sources.end(), [](const TurnSource& s) {
        return s.kind == TurnSource::Kind::calendar;
    });
    // An event implies the calendar even if no source says so, and then "calendar" comes first. If
    // a calendar source exists, the word takes that source's place in the order instead: email
    // then calendar gives "Gmail and calendar".
    if (event && !calendarSource) {
        add("calendar");
    }
    for (const auto& s : sources) {
        switch (s.kind) {
        case TurnSource::Kind::calendar:
            add("calendar");
            break;
        case TurnSource::Kind::email:
            add("Gmail");
            break;
        case TurnSource::Kind::messages:
            add("Messages");
            break;
        case TurnSource::Kind::files:
            add("your files");
            break;
        case TurnSource::Kind::contacts:
            add("contacts");
            break;
        case TurnSource::Kind::reminders:
            add("reminders");
            break;
        case TurnSource::Kind::web:
            add("the web");
            break;
        // These kinds share one word, so a meeting and a memory together read as just "notes".
        case TurnSource::Kind::meeting:
        case TurnSource::Kind::notes:
        case TurnSource::Kind::memory:
        case TurnSource::Kind::promises:
        case TurnSource::Kind::other:
            add("notes");
            break;
        }
    }
    return list(words);
}

std::optional<std::string> TurnMeta::list(const std::vector<std::string>& words) {
    if (words.empty()) {
        return std::nullopt;
    }
    if (words.size() == 1) {
        return words.front();
    }
    std::string out;
    // Stops before the last word, which is joined with "and" below: three words give "a, b" here,
    // then " and c".
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        out += i == 0 ? words[i] : ", " + words[i];
    }
    return out + " and " + words.back();
}

} // namespace tandro::voice

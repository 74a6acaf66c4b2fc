#pragma once

#include "base/time/calendar.hpp"
#include "base/time/wall_time.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::voice {

/// One source an answer drew on.
struct TurnSource {
    enum class Kind {
        calendar,
        email,
        meeting,
        notes,
        memory,
        promises,
        messages,
        files,
        contacts,
        reminders,
        web,
        other
    };
    static std::string_view rawValue(Kind kind);
    /// The case of that name, else `other`.
    static Kind kindFrom(std::string_view raw);

    Kind kind = Kind::other;
    std::string label;
    std::optional<std::string> url;
    std::optional<std::string> id;

    /// `url` when it reads as an absolute URL.
    std::optional<std::string> link() const;

    bool operator==(const TurnSource&) const = default;
};

/// The calendar event a turn is about. `start` and `end` are "yyyy-MM-dd" dates or internet date-times.
struct TurnEvent {
    std::string title;
    std::string start;
    std::string end;
    bool allDay = false;
    std::optional<std::string> where;
    std::optional<std::string> calendar;
    std::optional<std::string> url;

    /// A date (with `allDay`, or exactly 10 characters) is local midnight in the time zone; anything else is
    /// read as an internet date-time, with or without fractional seconds.
    static std::optional<WallTime> parse(std::string_view text, bool allDay, std::string_view timeZoneId);
    static std::optional<WallTime> parse(std::string_view text, bool allDay);
    /// "9:05", with " a.m." or " p.m." when `period`.
    static std::string clock(WallTime date, const Calendar& calendar, bool period);

    std::optional<WallTime> startDate(std::string_view timeZoneId) const;
    std::optional<WallTime> endDate(std::string_view timeZoneId) const;
    std::optional<std::string> link() const;

    // The empty string when the start does not parse. Dates read in the calendar's time zone.
    std::string weekday(const Calendar& calendar) const;
    std::string dayNumber(const Calendar& calendar) const;
    /// "today", "tomorrow", "yesterday", a weekday within the week ahead, else "Mar 14".
    std::string relativeDay(WallTime now, const Calendar& calendar) const;
    /// "9:00–10:30 a.m.", "11:00 a.m.–1:00 p.m.", "All day".
    std::string timeRange(const Calendar& calendar) const;
    /// "Studio · from your Work".
    std::string subtitle() const;

    bool operator==(const TurnEvent&) const = default;
};

/// A suggested next step.
struct NextStep {
    enum class Kind { draft, prep, remind, look, other };
    static std::string_view rawValue(Kind kind);
    static Kind kindFrom(std::string_view raw);

    std::string label;
    std::optional<std::string> tag;
    std::optional<Kind> kind;

    bool operator==(const NextStep&) const = default;
};

/// What an assistant turn carries beside its text. JSON with the keys "sources", "event" and "nextSteps";
/// absent values are left out.
struct TurnMeta {
    std::vector<TurnSource> sources;
    std::optional<TurnEvent> event;
    std::optional<std::vector<NextStep>> nextSteps;

    /// Throws json::DecodeError naming the key path.
    static TurnMeta decode(std::string_view json);
    std::string encode() const;

    /// "calendar, Gmail and the web"; none when there is nothing to name.
    std::optional<std::string> answeredFrom() const;
    /// "a", "a and b", "a, b and c"; none for no words.
    static std::optional<std::string> list(const std::vector<std::string>& words);

    bool operator==(const TurnMeta&) const = default;
};

} // namespace tandro::voice
